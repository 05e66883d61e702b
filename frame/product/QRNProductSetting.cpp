/*
 * Builds the product's web addresses from a configured scheme, host and product number, a page
 * type and the stored language code, and hands update requests on to QRNProjectPlatform. The
 * language code is process-wide static state, read each time an address is built.
 */
#include "frame/product/QRNProductSetting.h"

#include "analytics/QRNWebConfig.h"
#include "frame/product/QRNProjectPlatform.h"

#include <QUrl>

QString QRNProductSetting::s_langAddr = QStringLiteral("en");

QRNProductSetting::QRNProductSetting() = default;

QString QRNProductSetting::redirectUrl(const QString& pageType)
{
    const QString scheme = QRNWebConfig::productWebScheme();
    const QString host = QRNWebConfig::productWebHost();
    if (scheme.isEmpty() || host.isEmpty())
        return QString();
    // The values are query values: a configured product number can add no keys of its own.
    auto queryValue = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString pattern = scheme + QStringLiteral("://") + host
        + QStringLiteral("/api/product/redirect?pid=%1&page_type=%2");
    // The two-argument arg fills both placeholders in one pass, so an encoded value such as %25 is
    // never read again as a placeholder.
    return pattern.arg(queryValue(QRNWebConfig::productId()), queryValue(pageType))
        + QStringLiteral("&lang=%1").arg(queryValue(s_langAddr));
}

QString QRNProductSetting::getProductHomeUrl()
{
    return redirectUrl(QStringLiteral("home"));
}

QString QRNProductSetting::getProductHelpUrl()
{
    return redirectUrl(QStringLiteral("help"));
}

QString QRNProductSetting::getProductUserGuideUrl()
{
    return redirectUrl(QStringLiteral("help"));
}

QString QRNProductSetting::getProductFAQsUrl()
{
    return redirectUrl(QStringLiteral("faq"));
}

QString QRNProductSetting::getProductSupportCenterUrl()
{
    return redirectUrl(QStringLiteral("support"));
}

QString QRNProductSetting::getProductPageUrl()
{
    return redirectUrl(QStringLiteral("home"));
}

QString QRNProductSetting::getProductYouTubeUrl()
{
    return redirectUrl(QStringLiteral("youtube"));
}

void QRNProductSetting::setProductLanguage(const QString& code)
{
    s_langAddr = code;
}

void QRNProductSetting::checkForUpdate()
{
    QRNProjectPlatform::checkForUpdate();
}

void QRNProductSetting::setAutoCheckUpdate(bool on)
{
    QRNProjectPlatform::setAutoCheckUpdate(on);
}
