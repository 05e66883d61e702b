/*
 * A worker thread, started on construction, drains a mutex-guarded queue of events and posts each
 * enabled one as a JSON measurement request over HTTPS. The same mutex guards the account
 * settings, which the init calls may replace at any time; post copies them before sending. destroy
 * stops and joins the loop and drops pending events; resetStart then starts it again.
 */
#include "analytics/QRNGAThread.h"

#include "analytics/QNetworkRequestClass.h"
#include "analytics/QRNWebConfig.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>

namespace {
const char kLegacyTrackingId[] = "UA-00000000-1";
const int kNameLimit = 40;
const unsigned long kIdlePollMs = 10;
}

QRNGAThread::QRNGAThread(QObject* parent)
    : QThread(parent)
    , m_legacyId(kLegacyTrackingId)
    , m_measurementId(QRNWebConfig::gaMeasurementId())
    , m_apiSecret(QRNWebConfig::gaApiSecret())
{
    start();
}

QRNGAThread::~QRNGAThread() = default;

void QRNGAThread::initGAConfig(const QString& clientId, const QString& productTitle, const QString& thirdText,
                               const QString& legacyId)
{
    QMutexLocker locker(&m_queueMutex);
    m_clientId = clientId;
    m_productTitle = productTitle;
    m_thirdText = thirdText;
    // An empty legacy id falls back to the built-in default.
    m_legacyId = legacyId.isEmpty() ? QString(kLegacyTrackingId) : legacyId;
}

void QRNGAThread::initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                                 const QString& measurementId, const QString& apiSecret, const QString& legacyId)
{
    QMutexLocker locker(&m_queueMutex);
    m_clientId = clientId;
    m_productTitle = productTitle;
    m_thirdText = thirdText;
    m_measurementId = measurementId;
    m_apiSecret = apiSecret;
    m_legacyId = legacyId.isEmpty() ? QString(kLegacyTrackingId) : legacyId;
}

void QRNGAThread::addGaInfo(const QRNGAInfo& info)
{
    QMutexLocker locker(&m_queueMutex);
    m_queue.append(info);
    m_queueChanged.wakeAll();
}

// The stop flag is set and the waiter woken under the lock, so the loop cannot miss it between its
// check and its wait; the queue is cleared only after the join.
void QRNGAThread::destroy()
{
    if (isRunning()) {
        {
            QMutexLocker locker(&m_queueMutex);
            m_stop = true;
            m_queueChanged.wakeAll();
        }
        wait();
    }
    QMutexLocker locker(&m_queueMutex);
    m_queue.clear();
}

void QRNGAThread::resetStart()
{
    destroy();
    m_stop = false;
    start();
}

// Whitespace is stripped, the result cut to 40 UTF-16 units, and a non-empty label appended: name
// "Open File" with extra "menu" posts as "OpenFile_menu"; the limit applies before the label is
// added.
QString QRNGAThread::postedEventName(const QRNGAInfo& info)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    QString name = info.name;
    name.remove(whitespace);
    if (name.size() > kNameLimit) {
        name.truncate(kNameLimit);
        // Never leave half of a surrogate pair behind.
        if (name.at(kNameLimit - 1).isHighSurrogate())
            name.chop(1);
    }
    if (!info.extra.isEmpty())
        name += QLatin1Char('_') + info.extra;
    return name;
}

// For client "c" and event "e" the compact body is
// {"client_id":"c","events":[{"name":"e","params":{}}]}.
QByteArray QRNGAThread::eventBody(const QString& clientId, const QString& eventName)
{
    // QJsonObject keeps its members sorted, which is the order wanted here.
    const QJsonObject event{{QStringLiteral("name"), eventName}, {QStringLiteral("params"), QJsonObject()}};
    const QJsonObject body{{QStringLiteral("client_id"), clientId}, {QStringLiteral("events"), QJsonArray{event}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void QRNGAThread::run()
{
    while (!m_stop) {
        QRNGAInfo info;
        bool taken = false;
        {
            QMutexLocker locker(&m_queueMutex);
            // The wait lasts at most 10 ms, so the stop flag is rechecked often even with no wake;
            // the item is taken under the lock and posted outside it, so addGaInfo never blocks on
            // the network.
            if (m_queue.isEmpty() && !m_stop)
                m_queueChanged.wait(&m_queueMutex, kIdlePollMs);
            if (!m_queue.isEmpty() && !m_stop) {
                info = m_queue.takeFirst();
                taken = true;
            }
        }
        // Disabled entries leave the queue without being sent.
        if (taken && info.enable)
            post(info);
    }
}

void QRNGAThread::post(const QRNGAInfo& info)
{
    QString clientId, measurementId, apiSecret;
    {
        QMutexLocker locker(&m_queueMutex);
        clientId = m_clientId;
        measurementId = m_measurementId;
        apiSecret = m_apiSecret;
    }
    const QString host = QRNWebConfig::gaCollectHost();
    // Without the property's identifiers the service would only refuse the event.
    if (measurementId.isEmpty() || apiSecret.isEmpty() || host.isEmpty()) {
        qDebug().noquote() << "-- event not sent: no measurement id, API secret or collection host --";
        return;
    }

    const QString address = QStringLiteral("https://%1/mp/collect").arg(host);
    // Both values are percent-encoded so characters such as & or = cannot break the query.
    const QString query = QStringLiteral("?measurement_id=%1&api_secret=%2")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(measurementId)),
                                   QString::fromLatin1(QUrl::toPercentEncoding(apiSecret)));
    const QByteArray body = eventBody(clientId, postedEventName(info));

    // The secret stays out of every diagnostic line.
    qDebug().noquote() << "--url--" << address + QStringLiteral("?measurement_id=%1&api_secret=<hidden>")
                                                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(measurementId)));
    qDebug().noquote() << "-jsonEvent---" << QString::fromUtf8(body);
    qDebug().noquote() << "-jsonStr---" << QString::fromUtf8(body);
    // The reply is ignored; the call blocks up to 120 seconds, and events queued meanwhile wait
    // their turn.
    QNetworkRequestClass::PostHttpGa(address + query, QString::fromUtf8(body));
}
