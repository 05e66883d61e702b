#pragma once

#include <QString>

// What the program knows of its product on the web: the addresses of the product's pages,
// all through the maker's redirect service with a page type and a language, and the two
// calls into the software updater.
class QRNProductSetting
{
public:
    QRNProductSetting();

    // Each address is empty while the redirect service is not configured.
    static QString getProductHomeUrl();
    static QString getProductHelpUrl();
    static QString getProductUserGuideUrl();
    static QString getProductFAQsUrl();
    static QString getProductSupportCenterUrl();
    static QString getProductPageUrl();
    static QString getProductYouTubeUrl();

    static void setProductLanguage(const QString& code);

    static void checkForUpdate();
    static void setAutoCheckUpdate(bool on);

    // The link language code, "en" until a language step replaces it.
    static QString s_langAddr;

private:
    static QString redirectUrl(const QString& pageType);
};
