/*
 * Runs a Python helper script as a child process that serves HTTP, or HTTPS when a certificate is
 * given, on the loopback address and appends every request it receives to a JSON-lines log. The
 * constructor starts the script and reads its first output line, "PORT n", to learn the port; a
 * port of zero means start-up failed and isRunning() is false. requests() rereads the whole log on
 * each call and turns each line into a Request, and waitForRequests() polls that until enough have
 * arrived. makeTestCertificates() is static and stands apart, running openssl three times to make
 * a certificate authority and a server certificate it signs.
 */
#include "LocalWebServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

// Names are matched case-insensitively in logged order and the first match wins; a missing header
// and an empty value both give an empty QByteArray.
QByteArray LocalWebServer::Request::header(const QByteArray& name) const
{
    for (const auto& line : headers)
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    return QByteArray();
}

LocalWebServer::LocalWebServer(const QString& logPath, const QString& root, const QString& cert, const QString& key)
    : m_logPath(logPath)
    , m_tls(!cert.isEmpty())
{
    // Removing the old log first keeps requests() from returning entries left by an earlier run at
    // the same path.
    QFile::remove(logPath);
    QStringList arguments = {qEnvironmentVariable("SONAVEX_SOURCE_DIR") + "/tests/analytics/local_web_server.py",
                             "--log", logPath, "--root", root};
    // TLS is on only when a certificate path is given.
    if (m_tls)
        arguments << "--cert" << cert << "--key" << key;
    // The script's error output goes straight to this process's error output, while its standard
    // output stays readable here for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start("python3", arguments);
    // If python3 does not start, m_port stays 0.
    if (!m_process.waitForStarted(30000))
        return;
    QElapsedTimer clock;
    clock.start();
    // Generous: an interpreter start on a loaded machine can take many seconds.
    while (!m_process.canReadLine() && clock.elapsed() < 60000)
        m_process.waitForReadyRead(200);
    // Only the first line counts: "PORT 43817" gives mid(5) = "43817" and port 43817; any other
    // line, or none before the timeout, leaves m_port at 0.
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
}

// Closes the script's standard input and gives it three seconds to exit on its own, then kills it
// and waits three more.
LocalWebServer::~LocalWebServer()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString LocalWebServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString LocalWebServer::url(const QString& path) const
{
    return QStringLiteral("%1://%2%3").arg(m_tls ? "https" : "http", hostAndPort(), path);
}

// The log is read from the start on every call; a missing log gives an empty list, and a line that
// is not a JSON object, such as one still being written, is skipped.
QList<LocalWebServer::Request> LocalWebServer::requests() const
{
    QList<Request> result;
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly))
        return result;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty())
            continue;
        Request request;
        request.method = entry.value("method").toString().toUtf8();
        request.path = entry.value("path").toString().toUtf8();
        // Headers are stored as [name, value] arrays and kept in order, duplicates included.
        for (const QJsonValue& pair : entry.value("headers").toArray())
            request.headers.append({pair.toArray().at(0).toString().toUtf8(), pair.toArray().at(1).toString().toUtf8()});
        // The body is base64 in the log so that binary bodies survive JSON.
        request.body = QByteArray::fromBase64(entry.value("body").toString().toLatin1());
        result.append(request);
    }
    return result;
}

// Polls every 20 ms and returns the last read even when it holds fewer than count entries, so
// callers must check the size.
QList<LocalWebServer::Request> LocalWebServer::waitForRequests(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    QList<Request> result = requests();
    while (result.size() < count && clock.elapsed() < timeoutMs) {
        QThread::msleep(20);
        result = requests();
    }
    return result;
}

// The three output paths are filled in before anything runs, so they are set even when the
// function returns false.
bool LocalWebServer::makeTestCertificates(const QString& folder, QString* caFile, QString* certFile, QString* keyFile)
{
    *caFile = folder + "/ca.pem";
    *certFile = folder + "/server.pem";
    *keyFile = folder + "/server.key";
    const QString caKey = folder + "/ca.key";
    const QString request = folder + "/server.csr";
    const QString extensions = folder + "/server.ext";
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // Order matters because each step uses earlier outputs: a self-signed authority with a P-256
    // key valid two days, then a server key with a signing request, then the authority signing
    // that request with the extensions.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey,
         "-out", *caFile, "-days", "2", "-subj", "/CN=Sonavex Test CA"},
        {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", *keyFile, "-out",
         request, "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", request, "-CA", *caFile, "-CAkey", caKey, "-CAcreateserial", "-out", *certFile,
         "-days", "2", "-extfile", extensions},
    };
    for (const QStringList& step : steps) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl", step);
        // A timeout, crash or non-zero exit ends the sequence at once; files from earlier steps
        // are left in place.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            return false;
    }
    return true;
}
