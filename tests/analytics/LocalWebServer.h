#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

// The test web server (local_web_server.py) on 127.0.0.1, plain or with TLS.
class LocalWebServer
{
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    // root: folder of the files served under /files/ and its variants.
    // cert, key: PEM files for TLS; empty for plain HTTP.
    LocalWebServer(const QString& logPath, const QString& root, const QString& cert = QString(),
                   const QString& key = QString());
    ~LocalWebServer();

    bool isRunning() const { return m_port > 0; }
    QString url(const QString& path) const;
    QString hostAndPort() const;
    int port() const { return m_port; }
    QList<Request> requests() const;
    // Waits until at least count requests are logged, at most timeoutMs.
    QList<Request> waitForRequests(int count, int timeoutMs = 30000) const;

    // Makes a certificate authority and a server certificate for 127.0.0.1 in folder.
    // Returns false when openssl fails.
    static bool makeTestCertificates(const QString& folder, QString* caFile, QString* certFile, QString* keyFile);

private:
    QProcess m_process;
    QString m_logPath;
    bool m_tls = false;
    int m_port = 0;
};
