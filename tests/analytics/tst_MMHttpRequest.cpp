/*
 * Tests the shared MMHttpRequest queue and the lower-level HttpRequest against a LocalWebServer on
 * the loopback address. init() installs a fresh RecordingDelegate before each test; it stores
 * started, completed and progress notifications under a mutex because they come from other
 * threads, and tests poll it with QTRY macros. What the server received is read back from its log
 * to check methods, headers and bodies. Slots run in declaration order, and
 * libcurlOpensWithTheFirstRequest relies on being the first to send anything.
 */
#include "analytics/MMHttpRequest.h"
#include "analytics/MMHttpRequestDelegate.h"
#include "platform/http-request/HttpRequest.h"

#include "LocalWebServer.h"
#include "common/LoadedLibraries.h"

#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Keeps every notification; they arrive on the queue's threads.
class RecordingDelegate : public MMHttpRequestDelegate
{
public:
    // One completion: the result map the queue reported and the userInfo the request was given.
    struct Completion {
        QVariantMap result;
        QVariantMap userInfo;
    };

    void httpRequestStarted(MMHttpRequest*, const QVariantMap& userInfo) override
    {
        QMutexLocker locker(&m_lock);
        // Only the "reqid" value is kept, in the order requests started.
        m_started.append(userInfo.value("reqid").toString());
    }
    void httpRequestDidCompleted(MMHttpRequest*, const QVariantMap& result, const QVariantMap& userInfo) override
    {
        QMutexLocker locker(&m_lock);
        m_completed.append({result, userInfo});
    }
    void httpRequestDownloadProgress(MMHttpRequest*, float fraction, const QVariantMap&) override
    {
        QMutexLocker locker(&m_lock);
        m_fractions.append(fraction);
    }

    // Accessors return copies taken under the lock, so the test thread can read while worker
    // threads append.
    QStringList started() const { QMutexLocker locker(&m_lock); return m_started; }
    QList<Completion> completed() const { QMutexLocker locker(&m_lock); return m_completed; }
    QList<float> fractions() const { QMutexLocker locker(&m_lock); return m_fractions; }
    int completedCount() const { return completed().size(); }
    // Returns the first completion whose reqid matches; with none it returns empty maps, so
    // value("reqcode").toInt() is 0.
    Completion completionOf(const QString& id) const
    {
        for (const Completion& c : completed())
            if (c.userInfo.value("reqid").toString() == id)
                return c;
        return Completion();
    }

private:
    // Mutable so the const accessors can lock it.
    mutable QMutex m_lock;
    QStringList m_started;
    QList<Completion> m_completed;
    QList<float> m_fractions;
};

class tst_MMHttpRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void libcurlOpensWithTheFirstRequest();
    void completionCarriesTheRealStatus_data();
    void completionCarriesTheRealStatus();
    void formPostAndUpload();
    void sameRequestIdIsQueuedOnce();
    void downloadWritesTheFileWithProgress();
    void synchronousRequestTellsTheDelegate();
    void resumedDownloadAppendsOnlyTheRest_data();
    void resumedDownloadAppendsOnlyTheRest();

private:
    QTemporaryDir m_dir;
    LocalWebServer* m_server = nullptr;
    RecordingDelegate* m_delegate = nullptr;
};

// One plain-HTTP server serves m_dir and logs into it for all tests.
void tst_MMHttpRequest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server = new LocalWebServer(m_dir.filePath("log.jsonl"), m_dir.path());
    QVERIFY(m_server->isRunning());
}

void tst_MMHttpRequest::cleanupTestCase()
{
    // Cancelling and detaching before deleting the delegate keeps late notifications from reaching
    // a freed object.
    MMHttpRequest::sharedInstance()->cancelAllRequest();
    MMHttpRequest::sharedInstance()->setDelegate(nullptr);
    delete m_server;
    delete m_delegate;
}

void tst_MMHttpRequest::init()
{
    // Detaching before the delete keeps callbacks still in flight from an earlier test off the old
    // delegate; the new one starts with empty lists, so each test counts from zero.
    MMHttpRequest::sharedInstance()->setDelegate(nullptr);
    delete m_delegate;
    m_delegate = new RecordingDelegate;
    MMHttpRequest::sharedInstance()->setDelegate(m_delegate);
}

// "refused" is a marker, not a path: that row expects code 400 and a null result when nothing
// answers. The empty-body row expects an empty QString rather than an empty QByteArray.
void tst_MMHttpRequest::completionCarriesTheRealStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("reqcode");
    QTest::addColumn<QVariant>("reqresult");
    QTest::newRow("200") << "/text/hello" << 200 << QVariant(QByteArray("hello"));
    QTest::newRow("404 with its error page") << "/status/404" << 404 << QVariant(QByteArray("error page 404"));
    QTest::newRow("503") << "/status/503" << 503 << QVariant(QByteArray("error page 503"));
    QTest::newRow("empty body") << "/empty" << 200 << QVariant(QString());
    QTest::newRow("no response") << "refused" << 400 << QVariant();
}

void tst_MMHttpRequest::libcurlOpensWithTheFirstRequest()
{
    // libcurl must not be loaded before the first request, and must be loaded after it.
    QVERIFY(loadedLibrary("libcurl").isEmpty());
    MMHttpRequest::sharedInstance()->requestWithURLString(m_server->url("/text/hello"), {}, {{"reqid", "first"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 1, 20000);
    QCOMPARE(m_delegate->completed().first().result.value("reqcode").toInt(), 200);
    QVERIFY(!loadedLibrary("libcurl").isEmpty());
}

void tst_MMHttpRequest::completionCarriesTheRealStatus()
{
    QFETCH(QString, path);
    QFETCH(int, reqcode);
    QFETCH(QVariant, reqresult);
    QString url = m_server->url(path);
    // Listening on a free port and closing at once gives a port where, very likely, nothing
    // accepts connections.
    QTcpServer closed;
    if (path == "refused") {
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        url = QString("http://127.0.0.1:%1/x").arg(closed.serverPort());
        closed.close();
    }
    // "mine" is an extra userInfo key that must come back unchanged in the completion.
    MMHttpRequest::sharedInstance()->requestWithURLString(url, {}, {{"reqid", "r1"}, {"mine", 5}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 1, 20000);
    const auto completion = m_delegate->completed().first();
    QCOMPARE(completion.result.value("reqcode").toInt(), reqcode);
    QCOMPARE(completion.result.value("reqresult"), reqresult);
    QCOMPARE(completion.userInfo.value("mine").toInt(), 5);
    // The start notification fired exactly once, with this request's id.
    QCOMPARE(m_delegate->started(), QStringList{"r1"});
}

void tst_MMHttpRequest::formPostAndUpload()
{
    // Counting the log first lets mid(before) pick out only this test's requests.
    const int before = m_server->requests().size();
    // Form values are percent-encoded in the body: "1 2" becomes "1%202" and "x&y" becomes
    // "x%26y".
    MMHttpRequest::sharedInstance()->requestWithURLString(m_server->url("/form"), {{"a", "1 2"}, {"b", "x&y"}}, {{"reqid", "f"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 1, 20000);
    // The upload goes as multipart form data: a file part named "fileData" with the given file
    // name and image/jpeg, plus a plain field "k".
    MMHttpRequest::sharedInstance()->uploadWithURLString(m_server->url("/upload"), "JPEGBYTES", "shot.jpg", {{"k", "v"}}, {{"reqid", "u"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 2, 20000);

    const auto requests = m_server->requests().mid(before);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].header("User-Agent"), QByteArray("Mozilla/5.0"));
    QCOMPARE(requests[0].body, QByteArray("a=1%202&b=x%26y"));
    QVERIFY(requests[1].header("Content-Type").startsWith("multipart/form-data"));
    const QByteArray body = requests[1].body;
    QVERIFY(body.contains("name=\"fileData\"; filename=\"shot.jpg\"\r\nContent-Type: image/jpeg\r\n\r\nJPEGBYTES\r\n"));
    QVERIFY(body.contains("name=\"k\"\r\n\r\nv\r\n"));
    QCOMPARE(m_delegate->completionOf("u").result.value("reqcode").toInt(), 200);
}

void tst_MMHttpRequest::sameRequestIdIsQueuedOnce()
{
    MMHttpRequest* http = MMHttpRequest::sharedInstance();
    const int before = m_server->requests().size();
    // "/slow" keeps the "dup" task pending, so the second request with that id arrives while it is
    // queued and is never sent.
    http->requestWithURLString(m_server->url("/slow"), {}, {{"reqid", "dup"}});
    QVERIFY(http->hasRequestTask("dup"));
    http->requestWithURLString(m_server->url("/text/second"), {}, {{"reqid", "dup"}});
    // Requests without an id are never taken for duplicates.
    http->requestWithURLString(m_server->url("/text/a"), {}, {});
    http->requestWithURLString(m_server->url("/text/b"), {}, {});
    // The two completions awaited are those of the requests without an id; the slow one is
    // cancelled below and must never report.
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 2, 20000);

    // Cancelling frees the id, so the same id can be queued again.
    http->cancelRequestByTaskId("dup");
    QVERIFY(!http->hasRequestTask("dup"));
    http->requestWithURLString(m_server->url("/text/again"), {}, {{"reqid", "dup"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 3, 20000);
    QCOMPARE(m_delegate->completed().last().result.value("reqresult").toByteArray(), QByteArray("again"));
    // The wait gives a late completion of the cancelled request time to show up in the count.
    QTest::qWait(200);
    // The cancelled request told nothing more; "second" was never sent.
    QCOMPARE(m_delegate->completedCount(), 3);
    for (const auto& request : m_server->requests().mid(before))
        QVERIFY(request.path != "/text/second");
}

void tst_MMHttpRequest::downloadWritesTheFileWithProgress()
{
    // A pattern that repeats every 251 bytes does not line up with power-of-two block sizes, so a
    // dropped or repeated block shows in the comparison.
    QByteArray content(200000, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    QFile served(m_dir.filePath("file.bin"));
    QVERIFY(served.open(QIODevice::WriteOnly));
    served.write(content);
    served.close();

    // The "saved" folder does not exist yet; the download has to create it.
    const QString target = m_dir.filePath("saved/file.bin");
    MMHttpRequest::sharedInstance()->downloadFileWithURLString(m_server->url("/files/file.bin"), target, {{"reqid", "d"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->completedCount(), 1, 20000);
    QCOMPARE(m_delegate->completed().first().result.value("reqcode").toInt(), 200);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), content);
    const QList<float> fractions = m_delegate->fractions();
    QVERIFY(!fractions.isEmpty());
    // Progress must end at exactly 1.0 and never go down.
    QCOMPARE(fractions.last(), 1.0f);
    QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
    // The download is the last logged request and must not ask for a compressed encoding.
    QVERIFY(m_server->requests().last().header("Accept-Encoding").isEmpty());
}

void tst_MMHttpRequest::synchronousRequestTellsTheDelegate()
{
    // The synchronous call returns the body itself and notifies the delegate before returning, so
    // the count is checked without waiting.
    const QByteArray body = MMHttpRequest::sharedInstance()->syncRequestWithURLString(m_server->url("/text/sync"), {}, {{"reqid", "s"}});
    QCOMPARE(body, QByteArray("sync"));
    QCOMPARE(m_delegate->completedCount(), 1);
    QCOMPARE(m_delegate->started(), QStringList{"s"});
}

// As the row names say, the server's folders answer a range request differently: honoured, ignored
// with 200 and the whole file, 206 with the whole file, or 206 with data starting at byte 500.
void tst_MMHttpRequest::resumedDownloadAppendsOnlyTheRest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("206 with the rest") << "/files/resume.bin" << true;
    QTest::newRow("200 with the whole file") << "/norange/resume.bin" << true;
    QTest::newRow("206 with the whole file") << "/wrongrange/resume.bin" << true;
    QTest::newRow("206 with a part from elsewhere") << "/wrongrange/resume.bin?from=500" << false;
}

void tst_MMHttpRequest::resumedDownloadAppendsOnlyTheRest()
{
    QFETCH(QString, path);
    QFETCH(bool, succeeds);
    QByteArray content(100000, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 13 % 241);
    QFile served(m_dir.filePath("resume.bin"));
    QVERIFY(served.open(QIODevice::WriteOnly));
    served.write(content);
    served.close();

    QTemporaryDir work;
    HttpRequest request(QUrl(m_server->url(path)));
    request.setDownloadDestinationPath(work.filePath("resume.bin"));
    request.setAllowResumeForFileDownloads(true);
    // The temporary download file is seeded with the first 1000 bytes as if an earlier attempt
    // stopped there, so the resumed request must ask for "bytes=1000-".
    QFile partial(request.temporaryFileDownloadPath());
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write(content.left(1000));
    partial.close();

    request.startSynchronous();
    QCOMPARE(m_server->requests().last().header("Range"), QByteArray("bytes=1000-"));
    // Success means the final file equals the content, whether the client appended the rest or
    // replaced the partial file with a whole body; a part starting at byte 500 cannot be joined to
    // 1000 bytes, so that row must fail.
    QCOMPARE(request.hasError(), !succeeds);
    if (succeeds) {
        QFile saved(request.downloadDestinationPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
    } else {
        // The partial file stays as it was, for a later attempt.
        QVERIFY(!QFile::exists(request.downloadDestinationPath()));
        QVERIFY(partial.open(QIODevice::ReadOnly));
        QCOMPARE(partial.readAll(), content.left(1000));
    }
}

QTEST_GUILESS_MAIN(tst_MMHttpRequest)
#include "tst_MMHttpRequest.moc"
