/*
 * Reads and writes the program's web-request settings as strings in one section of the per-user
 * project settings, under a mutex that every getter and setter shares because worker threads use
 * the same file. Each getter hands the settings store its own default. Hosts and URLs that are
 * never built in default to empty. The network probe gets a fixed host and port, the analytics
 * identifiers get the value in the shipped resource, and the rights notice gets the build year.
 */
#include "analytics/QRNWebConfig.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/xml/XmlNestingDepth.h"

#include <QDate>
#include <QLocale>
#include <QDomDocument>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {
const char kGaCollectHost[] = "ga_collect_host";
const char kGaMeasurementId[] = "ga_measurement_id";
const char kGaApiSecret[] = "ga_api_secret";
const char kProbeHost[] = "network_probe_host";
const char kProbePort[] = "network_probe_port";
const char kProductScheme[] = "product_web_scheme";
const char kProductHost[] = "product_web_host";
const char kProductId[] = "product_id";
const char kMakerHome[] = "maker_home_url";
const char kCopyrightYear[] = "copyright_year";

// Names both the settings section and the element of the shipped resource whose attributes carry
// the shipped values.
const char kSection[] = "WebRequests";

// The settings file is read and written by worker threads as well.
QMutex s_lock;
}

QString QRNWebConfig::value(const QString& key, const QString& defaultValue)
{
    QMutexLocker locker(&s_lock);
    return QRNProjectSetting::GetItemValue(kSection, key, defaultValue);
}

// Parses the resource file again on every call and takes no lock, since it only reads the
// resource. A missing file, a document the nesting check rejects, a missing section element or a
// missing attribute each yield an empty string.
QString QRNWebConfig::shippedValue(const QString& key)
{
    // Identifiers and keys are never built into the code: they come with the program
    // as a resource, and without it nothing is sent.
    QFile file(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/projectConfig/WebRequests.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !XmlNestingDepth::setDomContent(document, file.readAll(), nullptr))
        return QString();
    return document.documentElement().firstChildElement(QLatin1String(kSection)).attribute(key);
}

void QRNWebConfig::setValue(const QString& key, const QString& value)
{
    QMutexLocker locker(&s_lock);
    QRNProjectSetting::SetItemValue(kSection, key, value);
}

QString QRNWebConfig::gaCollectHost()
{
    // No built-in host: usage events go nowhere until one is configured.
    return value(kGaCollectHost, QString());
}

void QRNWebConfig::setGaCollectHost(const QString& host)
{
    setValue(kGaCollectHost, host);
}

QString QRNWebConfig::gaMeasurementId()
{
    // The shipped value is worked out as the default argument, so the resource is read even when a
    // per-user value exists; the same holds for the API secret.
    return value(kGaMeasurementId, shippedValue(kGaMeasurementId));
}

void QRNWebConfig::setGaMeasurementId(const QString& id)
{
    setValue(kGaMeasurementId, id);
}

QString QRNWebConfig::gaApiSecret()
{
    return value(kGaApiSecret, shippedValue(kGaApiSecret));
}

void QRNWebConfig::setGaApiSecret(const QString& secret)
{
    setValue(kGaApiSecret, secret);
}

QString QRNWebConfig::networkProbeHost()
{
    return value(kProbeHost, QStringLiteral("www.example.com"));
}

void QRNWebConfig::setNetworkProbeHost(const QString& host)
{
    setValue(kProbeHost, host);
}

int QRNWebConfig::networkProbePort()
{
    bool ok = false;
    // Any text that is not a whole number from 1 to 65535 gives 443: "0", "70000" and "abc" all
    // fall back, while "8443" is kept.
    const int port = value(kProbePort, QStringLiteral("443")).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 443;
}

void QRNWebConfig::setNetworkProbePort(int port)
{
    setValue(kProbePort, QString::number(port));
}

QString QRNWebConfig::productWebScheme()
{
    return value(kProductScheme, QString());
}

void QRNWebConfig::setProductWebScheme(const QString& scheme)
{
    setValue(kProductScheme, scheme);
}

QString QRNWebConfig::productWebHost()
{
    return value(kProductHost, QString());
}

void QRNWebConfig::setProductWebHost(const QString& host)
{
    setValue(kProductHost, host);
}

QString QRNWebConfig::productId()
{
    return value(kProductId, QString());
}

void QRNWebConfig::setProductId(const QString& id)
{
    setValue(kProductId, id);
}

QString QRNWebConfig::makerHomeUrl()
{
    return value(kMakerHome, QString());
}

void QRNWebConfig::setMakerHomeUrl(const QString& url)
{
    setValue(kMakerHome, url);
}

QString QRNWebConfig::copyrightYear()
{
    // Worked out once per process from the compiler's build date, which pads a one-digit day with
    // an extra space. simplified() collapses that space so the "MMM d yyyy" pattern matches, and
    // the C locale keeps the English month names parseable whatever the user's locale.
    static const QString built = QString::number(
        QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy")).year());
    return value(kCopyrightYear, built);
}

void QRNWebConfig::setCopyrightYear(const QString& year)
{
    setValue(kCopyrightYear, year);
}
