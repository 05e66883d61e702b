/*
 * Exercises QDownloadUnzipClass from end to end against a LocalWebServer that serves files from a
 * temporary folder. It covers plain and resumed downloads, failures, stop then resume, unpacking,
 * a byte-filtering data delegate, TLS peer checks and URL percent-encoding. initTestCase writes
 * the served fixtures once, and init gives every test a fresh work folder. Each download test
 * fills a QBaseDownloadInfo and starts the downloader, and run spins the event loop while
 * SignalRecorder collects the queued progress and finished signals. The assertions then check the
 * recorded states, the error code, the files left on disk and the requests the server logged.
 */
#include "analytics/QBaseDownloadDataDelegate.h"
#include "analytics/QDownloadUnzipClass.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include "LocalWebServer.h"
#include "ZipFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Yields "<missing>" instead of an empty array when the file can't be opened, so comparing an
// absent file with an expected empty content still fails.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write counts as failure: the result is true only when every byte reached the file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QString md5Of(const QByteArray& data)
{
    // Lower-case hex digest, the form put into info.md5; the "md5 in upper case" row relies on it
    // being lower case.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

}

// Enciphers every byte on its way to the file and adds a trailer at the end.
class XorDelegate : public QBaseDownloadDataDelegate
{
public:
    // Incoming bytes are only buffered here; they are transformed and handed back on the next
    // pullData.
    void pushData(const char* data, qint64 count) override { m_pending.append(data, int(count)); }
    // Returns all pending bytes XORed with one fixed byte and empties the buffer, appending "END"
    // once finishData has run; the pointer refers into m_out, so it stays valid until the next
    // pull.
    const char* pullData(qint64& count) override
    {
        m_out = m_pending;
        for (char& c : m_out)
            c = char(c ^ 0x5A);
        m_pending.clear();
        if (m_finished)
            m_out += "END";
        count = m_out.size();
        return m_out.constData();
    }
    // Sums the counts the downloader reports; the test expects this to equal the file size
    // including the trailer.
    void dataWritten(qint64 count) override { written += count; }
    // Besides counting calls, arms the trailer so the next pull ends with "END".
    void finishData() override
    {
        ++finishes;
        m_finished = true;
    }
    void beginData() override { ++begins; }

    int begins = 0;
    int finishes = 0;
    qint64 written = 0;

private:
    QByteArray m_pending;
    QByteArray m_out;
    bool m_finished = false;
};

// Collects the downloader's signals on this thread.
class SignalRecorder : public QObject
{
    Q_OBJECT
public:
    // Queued connections deliver the downloader's signals through this thread's event loop, so the
    // lists grow only while the test waits in qWait, never in the middle of an assertion.
    explicit SignalRecorder(QDownloadUnzipClass* downloader)
    {
        connect(downloader, &QDownloadUnzipClass::signalProgress, this, &SignalRecorder::onProgress, Qt::QueuedConnection);
        connect(downloader, &QDownloadUnzipClass::signalFinished, this, &SignalRecorder::onFinished, Qt::QueuedConnection);
    }
    // The states of the progress signals, each once, in order, without the ongoing ones
    // ("downloading", "unzipping") that the progress timer reports only when it happens to tick.
    QList<int> states() const
    {
        // Example: states Downloading, Downloaded, Unzipping, UnzipEnded, UnzipEnded, Finished
        // give Downloaded, UnzipEnded, Finished; consecutive repeats collapse and the two ongoing
        // states are dropped.
        QList<int> seen;
        for (const auto& p : progress)
            if (p.second != MMDownloadStateDownloading && p.second != MMDownloadStateUnzipping
                && (seen.isEmpty() || seen.last() != p.second))
                seen.append(p.second);
        return seen;
    }
    // Percentage of the first progress signal with that state; -1 when the state never appeared,
    // which no real percentage matches.
    double progressAt(int state) const
    {
        for (const auto& p : progress)
            if (p.second == state)
                return p.first;
        return -1;
    }
    // (percentage, state as int) pairs in arrival order.
    QList<QPair<double, int>> progress;
    QList<int> finished;
    // Info pointer of each finished signal, compared by address with the QBaseDownloadInfo the
    // test passed in.
    QList<const QBaseDownloadInfo*> records;

public slots:
    void onProgress(double value, MMDownloadState state, const QBaseDownloadInfo*) { progress.append({value, int(state)}); }
    void onFinished(MMDownloadState state, const QBaseDownloadInfo* info)
    {
        finished.append(int(state));
        records.append(info);
    }
};

class tst_QDownloadUnzipClass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void downloadsVerifiesAndUnpacks();
    void refusesToStart();
    void resumesPartialFile_data();
    void resumesPartialFile();
    void failuresKeepThePartialFile_data();
    void failuresKeepThePartialFile();
    void failedWriteIsAnError();
    void stopThenResumeGivesTheWholeFile();
    void unpackingFailureDeletesArchive();
    void sizeNotAnnounced();
    void dataDelegateFiltersTheBytes();
    void tlsPeerIsVerified();
    void percentEncodingTouchesOnlyTheFileName_data();
    void percentEncodingTouchesOnlyTheFileName();

private:
    bool run(QDownloadUnzipClass& downloader, SignalRecorder& recorder, const QBaseDownloadInfo& info, bool resume);

    // Folder the server serves, also holding its request log; it lives for the whole test case.
    QTemporaryDir m_served;
    // Replaced by init before each test, so files left by one test can't satisfy the next.
    QTemporaryDir* m_work = nullptr;
    LocalWebServer* m_server = nullptr;
    QByteArray m_content;
};

void tst_QDownloadUnzipClass::initTestCase()
{
    QVERIFY(m_served.isValid());
    // A fixed seed gives the same 300000 bytes on every run, so a failing case can be repeated.
    m_content.resize(300000);
    QRandomGenerator generator(7);
    for (int i = 0; i < m_content.size(); ++i)
        m_content[i] = char(generator.bounded(256));
    QVERIFY(writeFile(m_served.filePath("data.bin"), m_content));
    // Four copies, 1200000 bytes, for the tests that stop a slow transfer part-way.
    QVERIFY(writeFile(m_served.filePath("big.bin"), m_content.repeated(4)));
    // A folder entry, a text file inside it and the binary blob, so the test checks that both
    // directories and arbitrary bytes are restored.
    QVERIFY(ZipFixture::write(m_served.filePath("pack.zip"), {{"docs/", ""}, {"docs/readme.txt", "read me"}, {"data.bin", m_content}}));
    // Its only entry's name climbs above the unpack folder; unpackingFailureDeletesArchive expects
    // this archive to be refused.
    QVERIFY(ZipFixture::write(m_served.filePath("evil.zip"), {{"../evil.txt", "evil"}}));
    m_server = new LocalWebServer(m_served.filePath("log.jsonl"), m_served.path());
    QVERIFY(m_server->isRunning());
}

void tst_QDownloadUnzipClass::cleanupTestCase()
{
    delete m_server;
    delete m_work;
}

void tst_QDownloadUnzipClass::init()
{
    // Deleting the previous QTemporaryDir removes that folder and everything the last test left in
    // it.
    delete m_work;
    m_work = new QTemporaryDir;
    QVERIFY(m_work->isValid());
}

// False at once if StartDownload refuses. Otherwise it polls every 20 ms, for up to 30 s, until
// the first finished signal has arrived, then waits up to 5 s on the downloader itself. It is true
// only when both happened.
bool tst_QDownloadUnzipClass::run(QDownloadUnzipClass& downloader, SignalRecorder& recorder,
                                  const QBaseDownloadInfo& info, bool resume)
{
    if (!downloader.StartDownload(&info, resume))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (recorder.finished.isEmpty() && clock.elapsed() < 30000)
        QTest::qWait(20);
    return downloader.wait(5000) && !recorder.finished.isEmpty();
}

void tst_QDownloadUnzipClass::downloadsVerifiesAndUnpacks()
{
    QDownloadUnzipClass downloader;
    SignalRecorder recorder(&downloader);
    QBaseDownloadInfo info;
    info.url = m_server->url("/files/pack.zip");
    info.targetPath = m_work->filePath("dl/pack.zip");
    info.unzipFolder = m_work->filePath("unpacked");
    info.md5 = md5Of(readAll(m_served.filePath("pack.zip")));
    QVERIFY(run(downloader, recorder, info, false));

    // One finished signal, carrying the very info object that was passed in.
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFinished});
    QCOMPARE(recorder.records, QList<const QBaseDownloadInfo*>{&info});
    QCOMPARE(recorder.states(), (QList<int>{MMDownloadStateDownloaded, MMDownloadStateUnzipEnded, MMDownloadStateFinished}));
    // Download completion is reported at 95 percent, leaving the rest for unpacking, and Finished
    // at 100.
    QCOMPARE(recorder.progressAt(MMDownloadStateDownloaded), 95.0);
    QCOMPARE(recorder.progressAt(MMDownloadStateFinished), 100.0);
    QCOMPARE(downloader.downloadErrorCode(), 0);
    QCOMPARE(readAll(m_work->filePath("unpacked/docs/readme.txt")), QByteArray("read me"));
    QCOMPARE(readAll(m_work->filePath("unpacked/data.bin")), m_content);
    // After a successful unpack, both the archive and its "_tmp" partial file are removed.
    QVERIFY(!QFile::exists(info.targetPath));
    QVERIFY(!QFile::exists(info.targetPath + "_tmp"));
    const auto requests = m_server->requests();
    QCOMPARE(requests.last().header("Accept"), QByteArray("*/*"));
    // A fresh download, not a resume, sends no Range header.
    QVERIFY(requests.last().header("Range").isEmpty());
}

void tst_QDownloadUnzipClass::refusesToStart()
{
    QDownloadUnzipClass downloader;
    // A null info and an info without a URL are both refused before any thread starts.
    QVERIFY(!downloader.StartDownload(nullptr, false));
    QBaseDownloadInfo noUrl;
    noUrl.targetPath = m_work->filePath("x");
    QVERIFY(!downloader.StartDownload(&noUrl, false));

    SignalRecorder recorder(&downloader);
    QBaseDownloadInfo slow;
    slow.url = m_server->url("/slowfile/big.bin");
    slow.targetPath = m_work->filePath("big.bin");
    downloader.setNeedUncompress(false);
    QVERIFY(downloader.StartDownload(&slow, false));
    // A second start while the slow transfer is still running is refused.
    QVERIFY(!downloader.StartDownload(&slow, false));
    // StopDownload returns only once the worker has ended, hence isFinished right after.
    QVERIFY(downloader.StopDownload());
    QVERIFY(downloader.isFinished());
}

void tst_QDownloadUnzipClass::resumesPartialFile_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("partialBytes");
    QTest::addColumn<bool>("withMd5");
    QTest::addColumn<QByteArray>("rangeSent");
    // rangeSent is always "bytes=<partialBytes>-", the offset the partial file implies.
    QTest::newRow("server sends the rest") << "/files/" << 1000 << true << QByteArray("bytes=1000-");
    QTest::newRow("server sends the rest, no md5") << "/files/" << 1000 << false << QByteArray("bytes=1000-");
    // The /norange route answers 200 with the whole file; the expected content then shows that the
    // partial was replaced, not appended to.
    QTest::newRow("server ignores the range") << "/norange/" << 1000 << false << QByteArray("bytes=1000-");
    QTest::newRow("server ignores the range, md5") << "/norange/" << 5000 << true << QByteArray("bytes=5000-");
    // The partial already holds every byte, so the server answers 416, and the downloader is
    // expected to finish with that file.
    QTest::newRow("partial file is complete (416)") << "/files/" << 300000 << false << QByteArray("bytes=300000-");
    QTest::newRow("partial file is complete (416), md5") << "/files/" << 300000 << true << QByteArray("bytes=300000-");
    // The redirect and its target both log a request containing the name, hence two requests for
    // this row.
    QTest::newRow("redirected to the file") << "/redirect?to=/files/" << 1000 << false << QByteArray("bytes=1000-");
}

void tst_QDownloadUnzipClass::resumesPartialFile()
{
    QFETCH(QString, route);
    QFETCH(int, partialBytes);
    QFETCH(bool, withMd5);
    QFETCH(QByteArray, rangeSent);

    // A name of this case's own: a request of an earlier case (a download stopped before the
    // server read it) may reach the log at any time and must not be counted here.
    static int serial = 0;
    // The counter outlives each row, so every row serves a new file name, e.g. resume-1.bin,
    // resume-2.bin.
    const QString name = QString("resume-%1.bin").arg(++serial);
    QVERIFY(writeFile(m_served.filePath(name), m_content));
    QBaseDownloadInfo info;
    info.url = m_server->url(route + name);
    info.targetPath = m_work->filePath("data.bin");
    if (withMd5)
        info.md5 = md5Of(m_content);
    // The downloader resumes from the "<target>_tmp" file, seeded here with the first partialBytes
    // bytes.
    QVERIFY(writeFile(info.targetPath + "_tmp", m_content.left(partialBytes)));

    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, true));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFinished});
    QCOMPARE(readAll(info.targetPath), m_content);
    QVERIFY(!QFile::exists(info.targetPath + "_tmp"));
    QList<LocalWebServer::Request> requests;
    for (const LocalWebServer::Request& request : m_server->requests())
        if (request.path.contains(name.toUtf8()))
            requests.append(request);
    // Only the last request, the one that reached the file, must carry the Range header.
    QCOMPARE(requests.size(), route.startsWith("/redirect") ? 2 : 1);
    QCOMPARE(requests.last().header("Range"), rangeSent);
}

void tst_QDownloadUnzipClass::failuresKeepThePartialFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<QString>("md5");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("partialAfter");
    const QByteArray partial = m_content.left(1000);
    // Most rows fail in transfer; only the md5 rows expect a different code.
    const int transfer = QDownloadUnzipClass::ErrorTransfer;
    QTest::newRow("404") << "/status/404" << true << "" << transfer << partial;
    QTest::newRow("refused connection") << "refused" << true << "" << transfer << partial;
    // The digest doesn't match, so the whole download completes and stays in "_tmp": partialAfter
    // is the full content.
    QTest::newRow("md5 mismatch") << "/files/data.bin" << true << QString(32, '0')
                                  << int(QDownloadUnzipClass::ErrorMd5Mismatch) << m_content;
    // The right digest in upper case is still a mismatch, so the comparison is case sensitive.
    QTest::newRow("md5 in upper case") << "/files/data.bin" << true << md5Of(m_content).toUpper()
                                       << int(QDownloadUnzipClass::ErrorMd5Mismatch) << m_content;
    QTest::newRow("304 to a resume") << "/notmodified" << true << "" << transfer << partial;
    // With resume off, the seeded partial is expected empty but present (readAll would give
    // "<missing>" otherwise): the new download truncated it, and the 304 added nothing.
    QTest::newRow("304 to a new download") << "/notmodified" << false << "" << transfer << QByteArray();
    QTest::newRow("302 without a target") << "/status/302" << false << "" << transfer << QByteArray();
    QTest::newRow("endless redirects") << "/loop" << true << "" << transfer << partial;
    // A 206 starting at byte 0 when byte 1000 was asked for must not be appended.
    QTest::newRow("206 from the first byte to a resume") << "/wrongrange/data.bin" << true << "" << transfer << partial;
}

void tst_QDownloadUnzipClass::failuresKeepThePartialFile()
{
    QFETCH(QString, path);
    QFETCH(bool, resume);
    QFETCH(QString, md5);
    QFETCH(int, error);
    QFETCH(QByteArray, partialAfter);

    QBaseDownloadInfo info;
    if (path == "refused") {
        // The listener is destroyed at the end of this block, so by the time the download starts
        // nothing accepts on that port and the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        info.url = QString("http://127.0.0.1:%1/data.bin").arg(closed.serverPort());
    } else {
        info.url = m_server->url(path);
    }
    info.targetPath = m_work->filePath("data.bin");
    info.md5 = md5;
    // Every row, resuming or not, starts with 1000 bytes in "_tmp".
    QVERIFY(writeFile(info.targetPath + "_tmp", m_content.left(1000)));

    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, resume));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFailed});
    QCOMPARE(recorder.states().last(), int(MMDownloadStateFailed));
    QCOMPARE(downloader.downloadErrorCode(), error);
    QVERIFY(!QFile::exists(info.targetPath));
    // An error page is never appended to the partial file.
    QCOMPARE(readAll(info.targetPath + "_tmp"), partialAfter);
}

void tst_QDownloadUnzipClass::failedWriteIsAnError()
{
    QBaseDownloadInfo info;
    info.url = m_server->url("/files/data.bin");
    info.targetPath = m_work->filePath("data.bin");
    // Every write to the partial file fails: the device is full.
    QVERIFY(QFile::link("/dev/full", info.targetPath + "_tmp"));
    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, true));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFailed});
    QCOMPARE(downloader.downloadErrorCode(), int(QDownloadUnzipClass::ErrorWrite));
    QVERIFY(!QFile::exists(info.targetPath));
}

void tst_QDownloadUnzipClass::stopThenResumeGivesTheWholeFile()
{
    const QByteArray whole = m_content.repeated(4);
    QBaseDownloadInfo info;
    info.url = m_server->url("/slowfile/big.bin");
    info.targetPath = m_work->filePath("big.bin");
    info.md5 = md5Of(whole);

    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder recorder(&downloader);
    QVERIFY(downloader.StartDownload(&info, false));
    double total = 0, downloaded = 0;
    // Polls every 20 ms, at most 500 times (10 s), until getDownloadSize shows at least 20000
    // bytes received.
    for (int i = 0; i < 500 && downloaded < 20000; ++i) {
        QTest::qWait(20);
        downloader.getDownloadSize(total, downloaded);
    }
    QVERIFY(downloaded >= 20000);
    // Total is the full 1200000 bytes announced by the server, not the part received so far.
    QCOMPARE(total, double(whole.size()));
    QVERIFY(downloader.StopDownload());
    QVERIFY(downloader.isFinished());
    // The Stopped signal is queued, so it is awaited rather than checked at once.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, QList<int>{MMDownloadStateStopped}, 5000);
    QCOMPARE(recorder.states(), QList<int>{MMDownloadStateStopped});
    QCOMPARE(downloader.downloadErrorCode(), int(QDownloadUnzipClass::ErrorStopped));
    const QByteArray partial = readAll(info.targetPath + "_tmp");
    // The partial is a strict prefix of the file, which the resume must continue.
    QVERIFY(partial.size() > 0 && partial.size() < whole.size());
    QVERIFY(whole.startsWith(partial));

    // Resumed from where it stopped, from a server that serves it at once.
    info.url = m_server->url("/files/big.bin");
    // A new recorder, because the first one stays connected; its lists would otherwise mix the
    // runs.
    SignalRecorder second(&downloader);
    QVERIFY(run(downloader, second, info, true));
    QCOMPARE(second.finished, QList<int>{MMDownloadStateFinished});
    QCOMPARE(readAll(info.targetPath), whole);
    // The resume asks exactly for the bytes after the kept partial, e.g. "bytes=20480-" for a
    // 20480-byte partial.
    QCOMPARE(m_server->requests().last().header("Range"), "bytes=" + QByteArray::number(partial.size()) + "-");
}

void tst_QDownloadUnzipClass::unpackingFailureDeletesArchive()
{
    QBaseDownloadInfo info;
    info.url = m_server->url("/files/evil.zip");
    info.targetPath = m_work->filePath("evil.zip");
    // Two levels deep so that the entry "../evil.txt" would land in out/, where the test checks it
    // is absent.
    info.unzipFolder = m_work->filePath("out/inner");
    QDownloadUnzipClass downloader;
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, false));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFailed});
    // Unpacking is attempted, so UnzipEnded is reported before the failure.
    QCOMPARE(recorder.states(), (QList<int>{MMDownloadStateDownloaded, MMDownloadStateUnzipEnded, MMDownloadStateFailed}));
    QCOMPARE(downloader.downloadErrorCode(), int(QDownloadUnzipClass::ErrorUnzip));
    // The archive is removed when unpacking fails.
    QVERIFY(!QFile::exists(info.targetPath));
    QVERIFY(!QFile::exists(m_work->filePath("out/evil.txt")));
}

void tst_QDownloadUnzipClass::sizeNotAnnounced()
{
    QBaseDownloadInfo info;
    info.url = m_server->url("/nolength/data.bin");
    info.targetPath = m_work->filePath("data.bin");
    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, false));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFinished});
    // Without a Content-Length, completion is still reported at 95 percent.
    QCOMPARE(recorder.progressAt(MMDownloadStateDownloaded), 95.0);
    QCOMPARE(readAll(info.targetPath), m_content);
}

void tst_QDownloadUnzipClass::dataDelegateFiltersTheBytes()
{
    QBaseDownloadInfo info;
    info.url = m_server->url("/files/data.bin");
    info.targetPath = m_work->filePath("data.bin");
    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    XorDelegate delegate;
    downloader.setDataDelegate(&delegate);
    SignalRecorder recorder(&downloader);
    QVERIFY(run(downloader, recorder, info, false));
    QCOMPARE(recorder.finished, QList<int>{MMDownloadStateFinished});
    // Built the same way the delegate transforms the bytes, followed by its single trailer.
    QByteArray expected = m_content;
    for (char& c : expected)
        c = char(c ^ 0x5A);
    expected += "END";
    QCOMPARE(readAll(info.targetPath), expected);
    // beginData and finishData are each called once per download.
    QCOMPARE(delegate.begins, 1);
    QCOMPARE(delegate.finishes, 1);
    QCOMPARE(delegate.written, qint64(expected.size()));
}

void tst_QDownloadUnzipClass::tlsPeerIsVerified()
{
    QString ca, cert, key;
    // Writes a test authority plus a server certificate and key it signed into the work folder.
    QVERIFY(LocalWebServer::makeTestCertificates(m_work->path(), &ca, &cert, &key));
    LocalWebServer server(m_work->filePath("tls-log.jsonl"), m_served.path(), cert, key);
    QVERIFY(server.isRunning());
    QBaseDownloadInfo info;
    info.url = server.url("/files/data.bin");
    info.targetPath = m_work->filePath("data.bin");

    QDownloadUnzipClass downloader;
    downloader.setNeedUncompress(false);
    SignalRecorder untrusted(&downloader);
    // The server's authority isn't trusted yet, so the download fails and no target file appears.
    QVERIFY(run(downloader, untrusted, info, false));
    QCOMPARE(untrusted.finished, QList<int>{MMDownloadStateFailed});
    QVERIFY(!QFile::exists(info.targetPath));

    HttpTlsPolicy::setTestCaBundle(ca);
    SignalRecorder trusted(&downloader);
    const bool ran = run(downloader, trusted, info, false);
    // Cleared before QVERIFY, which returns early on failure, so the test authority never stays
    // trusted for later tests.
    HttpTlsPolicy::setTestCaBundle(QString());
    QVERIFY(ran);
    QCOMPARE(trusted.finished, QList<int>{MMDownloadStateFinished});
    QCOMPARE(readAll(info.targetPath), m_content);
}

void tst_QDownloadUnzipClass::percentEncodingTouchesOnlyTheFileName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank in the name") << "https://h.example/dl/my file.zip" << "https://h.example/dl/my%20file.zip";
    // Only the last path segment is encoded: the same name as a folder keeps its blank.
    QTest::newRow("name repeated as a folder") << "https://h.example/a b.zip/a b.zip" << "https://h.example/a b.zip/a%20b.zip";
    // Existing escapes aren't encoded twice.
    QTest::newRow("already encoded") << "https://h.example/dl/x%20y.zip" << "https://h.example/dl/x%20y.zip";
    QTest::newRow("reserved characters") << "https://h.example/dl/a+b(1).zip" << "https://h.example/dl/a%2Bb%281%29.zip";
    QTest::newRow("not ascii") << QString::fromUtf8("https://h.example/dl/\xC3\xA9t\xC3\xA9.zip") << "https://h.example/dl/%C3%A9t%C3%A9.zip";
    // The query string is left as it is, blanks included.
    QTest::newRow("query kept") << "https://h.example/dl/a b.zip?v=1&x=a b" << "https://h.example/dl/a%20b.zip?v=1&x=a b";
    QTest::newRow("no path") << "https://h.example" << "https://h.example";
}

void tst_QDownloadUnzipClass::percentEncodingTouchesOnlyTheFileName()
{
    QFETCH(QString, url);
    QFETCH(QString, encoded);
    QCOMPARE(QDownloadUnzipClass::downloadUrlToPercentEncoding(url), encoded);
}

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_QDownloadUnzipClass)
#include "tst_QDownloadUnzipClass.moc"
