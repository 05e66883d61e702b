#pragma once

#include <QString>

// The addresses and keys of the program's web requests: per-user settings in
// the section "WebRequests" of the project's default settings file, each
// defaulting to the value the program shipped with (the same section of the
// resource projectConfig/WebRequests.xml). An empty value reads as the default.
class QRNWebConfig
{
public:
    // Host (with an optional ":port") of the analytics collection endpoint; empty
    // (nothing is sent) until it is configured.
    static QString gaCollectHost();
    static void setGaCollectHost(const QString& host);

    // Identifiers of the analytics property. Events are not sent while either is empty.
    static QString gaMeasurementId();
    static void setGaMeasurementId(const QString& id);
    static QString gaApiSecret();
    static void setGaApiSecret(const QString& secret);

    // Where the network test connects to see whether the internet answers.
    static QString networkProbeHost();
    static void setNetworkProbeHost(const QString& host);
    static int networkProbePort();
    static void setNetworkProbePort(int port);

    // The maker's redirect service that every product web page goes through: scheme, host
    // (with an optional ":port") and the product number. None is built in: without a
    // scheme and a host there are no product pages.
    static QString productWebScheme();
    static void setProductWebScheme(const QString& scheme);
    static QString productWebHost();
    static void setProductWebHost(const QString& host);
    static QString productId();
    static void setProductId(const QString& id);

    // The maker's home page shown in the About box; none is built in.
    static QString makerHomeUrl();
    static void setMakerHomeUrl(const QString& url);
    // The year of the rights notice; the year the program was built when none is set.
    static QString copyrightYear();
    static void setCopyrightYear(const QString& year);

private:
    static QString value(const QString& key, const QString& defaultValue);
    static QString shippedValue(const QString& key);
    static void setValue(const QString& key, const QString& value);
};
