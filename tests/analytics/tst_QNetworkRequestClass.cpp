/*
 * Tests the static HTTP helpers of QNetworkRequestClass against a plain and a TLS LocalWebServer.
 * It covers GET bodies for various statuses, the header lines sent with GET and POST, exact JSON
 * POST bytes, the part order of the multipart feedback form, cancelling through an atomic flag,
 * TLS peer checks for every operation, and the TCP probe behind hasNetwork. initTestCase sets up
 * HTTP and both servers, and cleanupTestCase tears them down; setupHttp and cleanupHttp are each
 * called twice.
 */
#include "analytics/QNetworkRequestClass.h"
#include "analytics/QRNWebConfig.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include "LocalWebServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

class tst_QNetworkRequestClass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void getAnswers_data();
    void getAnswers();
    void getAndPostSendTheirHeaderLines();
    void jsonPostSendsExactBytes();
    void feedbackFormKeepsPartOrder();
    void cancelFlagAbortsDownload();
    void tlsPeerIsVerified_data();
    void tlsPeerIsVerified();
    void networkTestConnectsToProbeHost();

private:
    QTemporaryDir m_dir;
    QString m_ca;
    LocalWebServer* m_server = nullptr;
    LocalWebServer* m_tlsServer = nullptr;
};

void tst_QNetworkRequestClass::initTestCase()
{
    // The web settings live in the per-user settings file: keep it out of the real one.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Called twice, so a repeated setup is exercised; cleanupHttp is likewise called twice.
    QNetworkRequestClass::setupHttp();
    QNetworkRequestClass::setupHttp();
    m_server = new LocalWebServer(m_dir.filePath("log.jsonl"), m_dir.path());
    QVERIFY(m_server->isRunning());
    QString cert, key;
    QVERIFY(LocalWebServer::makeTestCertificates(m_dir.path(), &m_ca, &cert, &key));
    m_tlsServer = new LocalWebServer(m_dir.filePath("tls-log.jsonl"), m_dir.path(), cert, key);
    QVERIFY(m_tlsServer->isRunning());
}

void tst_QNetworkRequestClass::cleanupTestCase()
{
    delete m_server;
    delete m_tlsServer;
    QNetworkRequestClass::cleanupHttp();
    QNetworkRequestClass::cleanupHttp();
}

void tst_QNetworkRequestClass::getAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("200 with body") << "/text/hello" << "hello";
    QTest::newRow("utf-8 body") << "/text/%C3%A9t%C3%A9" << QString::fromUtf8("\xC3\xA9t\xC3\xA9");
    // Error statuses give an empty string, not the server's error page.
    QTest::newRow("404 drops its error page") << "/status/404" << "";
    QTest::newRow("500 drops its error page") << "/status/500" << "";
    QTest::newRow("302 is followed") << "/redirect?to=/text/final" << "final";
    QTest::newRow("empty 200") << "/empty" << "";
}

void tst_QNetworkRequestClass::getAnswers()
{
    QFETCH(QString, path);
    QFETCH(QString, body);
    QCOMPARE(QNetworkRequestClass::GetHttp(m_server->url(path)), body);
    // The overload with an empty header list and no cancel flag must give the same body.
    QCOMPARE(QNetworkRequestClass::GetHttp(m_server->url(path), {}, nullptr), body);
}

void tst_QNetworkRequestClass::getAndPostSendTheirHeaderLines()
{
    // The log keeps every earlier request, so only those after this count are examined.
    const int before = m_server->requests().size();
    QCOMPARE(QNetworkRequestClass::GetHttp(m_server->url("/text/a"), {"X-Token: 42"}, nullptr), QString("a"));
    QCOMPARE(QNetworkRequestClass::PostHttp(m_server->url("/text/b"), {"X-Token: 43"}), QString("b"));
    const auto requests = m_server->requests().mid(before);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[1].method, QByteArray("POST"));
    QCOMPARE(requests[1].body, QByteArray());
    for (int i = 0; i < 2; ++i) {
        // Both methods send the same fixed User-Agent prefix and Accept, besides the caller's own
        // header line.
        QVERIFY(requests[i].header("User-Agent").startsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X x.y; rv:42.0)"));
        QCOMPARE(requests[i].header("Accept"), QByteArray("*/*"));
        QCOMPARE(requests[i].header("X-Token"), QByteArray::number(42 + i));
    }
}

void tst_QNetworkRequestClass::jsonPostSendsExactBytes()
{
    const QString json = QString::fromUtf8("{\"client_id\":\"c\",\"events\":[{\"name\":\"\xC3\xA9\",\"params\":{}}]}");
    const int before = m_server->requests().size();
    QCOMPARE(QNetworkRequestClass::PostHttpGa(m_server->url("/mp/collect"), json), QString("{}"));
    const auto requests = m_server->requests().mid(before);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    // The body arrives as the exact UTF-8 bytes of the JSON text, the accented character included.
    QCOMPARE(requests[0].body, json.toUtf8());
    QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(requests[0].header("Accept"), QByteArray("application/json"));
}

void tst_QNetworkRequestClass::feedbackFormKeepsPartOrder()
{
    QFile image(m_dir.filePath("shot.png"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("\x89PNG picture bytes");
    image.close();

    QNetworkRequestClass::feedbackInfo info;
    info.url = m_server->url("/feedback");
    info.pid = "p1";
    info.did = "d1";
    info.version = "2.1";
    info.feedbackType = "bug";
    info.typeKey = "k";
    info.content = QString::fromUtf8("it broke \xE2\x9C\x93");
    info.email = "a@b.c";
    info.sign = "s";
    info.imagePaths = QStringList{image.fileName()};
    const int before = m_server->requests().size();
    QCOMPARE(QNetworkRequestClass::PostFeedback(info), QString("{}"));
    const auto requests = m_server->requests().mid(before);
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests[0].header("Content-Type").startsWith("multipart/form-data"));
    QCOMPARE(requests[0].header("Connection"), QByteArray("keep-alive"));

    const QByteArray body = requests[0].body;
    const QList<QByteArray> names = {"pid", "did", "feedback_type", "content", "email", "sign", "type_key", "version"};
    const QList<QString> values = {info.pid, info.did, info.feedbackType, info.content, info.email, info.sign, info.typeKey, info.version};
    // Each part must appear after the previous one; starting at -1 lets the first be anywhere.
    int at = -1;
    for (int i = 0; i < names.size(); ++i) {
        // A part matches only with its name, a blank line, its exact UTF-8 value and the closing
        // CRLF.
        const int found = body.indexOf("name=\"" + names[i] + "\"\r\n\r\n" + values[i].toUtf8() + "\r\n");
        QVERIFY2(found > at, names[i].constData());
        at = found;
    }
    const int file = body.indexOf("name=\"images[]\"; filename=\"shot.png\"");
    // The image part follows all text fields and carries its file name and a PNG content type.
    QVERIFY(file > at);
    QVERIFY(body.indexOf("Content-Type: image/png", file) > file);
    QVERIFY(body.indexOf("\x89PNG picture bytes", file) > file);
}

void tst_QNetworkRequestClass::cancelFlagAbortsDownload()
{
    std::atomic_bool cancel{false};
    // Sets the flag from another thread after 300 ms while GetHttp is still waiting on the slow
    // route.
    std::thread canceller([&cancel]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    QElapsedTimer clock;
    clock.start();
    const QString body = QNetworkRequestClass::GetHttp(m_server->url("/slow"), {}, &cancel);
    canceller.join();
    QCOMPARE(body, QString());
    // An empty body and an early return show the transfer was aborted, not completed.
    QVERIFY2(clock.elapsed() < 10000, "the transfer ran on after the cancel flag was set");
}

void tst_QNetworkRequestClass::tlsPeerIsVerified_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("GetHttp") << 0;
    QTest::newRow("GetHttp with headers") << 1;
    QTest::newRow("PostHttp") << 2;
    QTest::newRow("PostHttpGa") << 3;
    QTest::newRow("PostFeedback") << 4;
}

void tst_QNetworkRequestClass::tlsPeerIsVerified()
{
    QFETCH(int, operation);
    // One dispatcher, so every row makes the same request to the TLS server through a different
    // helper.
    const auto run = [&]() {
        const QString url = m_tlsServer->url("/text/secure");
        switch (operation) {
        case 0: return QNetworkRequestClass::GetHttp(url);
        case 1: return QNetworkRequestClass::GetHttp(url, {}, nullptr);
        case 2: return QNetworkRequestClass::PostHttp(url, {});
        case 3: return QNetworkRequestClass::PostHttpGa(url, "{}");
        default: {
            QNetworkRequestClass::feedbackInfo info;
            info.url = url;
            return QNetworkRequestClass::PostFeedback(info);
        }
        }
    };
    // A peer whose certificate no trusted authority signed is refused.
    QCOMPARE(run(), QString());
    HttpTlsPolicy::setTestCaBundle(m_ca);
    const QString trusted = run();
    // Cleared before the comparison, which returns early on failure, so later tests never trust
    // the test authority.
    HttpTlsPolicy::setTestCaBundle(QString());
    QCOMPARE(trusted, QString("secure"));
}

void tst_QNetworkRequestClass::networkTestConnectsToProbeHost()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QRNWebConfig::setNetworkProbeHost("127.0.0.1");
    QRNWebConfig::setNetworkProbePort(listener.serverPort());
    // The probe succeeds only while something accepts on the configured host and port.
    QVERIFY(QNetworkRequestClass::hasNetwork());

    const quint16 closedPort = listener.serverPort();
    listener.close();
    // The same port with nothing listening makes the probe fail.
    QVERIFY(!QNetworkRequestClass::hasNetwork());
    QRNWebConfig::setNetworkProbePort(closedPort);
}

QTEST_GUILESS_MAIN(tst_QNetworkRequestClass)
#include "tst_QNetworkRequestClass.moc"
