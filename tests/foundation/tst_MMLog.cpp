/*
 * Qt Test cases for the process-wide log calls (MMLogInit, MMLogEnable, MMLog, MMLogClose) and the
 * LogFile object. The cases share one log and run in declared order: logging is enabled in
 * enabledButClosedWritesNothing, initRules opens the log and sets m_logPath, and later cases read
 * and change that same file. Helpers read a log back as lines, strip each line's time header, and
 * catch what a call writes to standard error by pointing descriptor 2 at a temporary file. Cases
 * cover folder rules, line layout, re-init, a deleted file, many threads, path length, and entries
 * at the log path that are not regular files.
 */
#include "foundation/log/MMCLogFile.h"
#include "foundation/log/MMLog.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <thread>
#include <vector>

namespace {

// Matches one log line: a bracketed header with year, month, day, hour, minute, second and
// milliseconds in groups 1 to 7, one space, then the logged text in group 8.
const QRegularExpression kLine(QStringLiteral("^\\[(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}):(\\d{3})\\] (.*)$"));

// Reads the whole file as UTF-8 and splits it on line feeds. An unreadable file gives an empty
// list, and a file whose last line lacks its line feed gives one marker line, so any count or text
// check fails on it.
QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromUtf8(f.readAll());
    if (!all.endsWith('\n'))
        return {QStringLiteral("<no final line feed>")};
    // Drops the final line feed so the split yields no empty last element: a file holding x, line
    // feed, y, line feed gives two lines, not three.
    all.chop(1);
    return all.split('\n');
}

// Returns only the text after the header; a line without a valid header comes back as a marker
// holding the whole line, so a failing comparison shows what was written.
QString textOf(const QString& line)
{
    const QRegularExpressionMatch m = kLine.match(line);
    return m.hasMatch() ? m.captured(8) : QStringLiteral("<bad header: %1>").arg(line);
}

// Runs `what` with standard error going to a file and returns what it wrote there.
template <typename F>
QByteArray captureStderr(F what)
{
    QTemporaryFile sink;
    if (!sink.open())
        return "<no sink>";
    // Flushes first so that output buffered before the call is not caught in the sink.
    std::fflush(stderr);
    // Keeps a copy of the real standard error so it can be put back afterwards.
    const int saved = dup(2);
    dup2(sink.handle(), 2);
    what();
    // Flushes again before restoring, or text still buffered by what() would reach the real
    // standard error instead of the sink.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The writes moved the shared file offset to the end, so reading starts again from the
    // beginning.
    sink.seek(0);
    return sink.readAll();
}

} // namespace

// One log object per process, so the cases run in this order on one file.
class tst_MMLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void disabledDoesNothing();
    void enabledButClosedWritesNothing();
    void initRules();
    void lineFormat();
    void reinitKeepsFile();
    void deletedFileIsRecreated();
    void disableKeepsFileOpen();
    void threadsWriteWholeLines();
    void pathLimits();
    void logFileClassLines();
    void notAFileIsKeptAside_data();
    void notAFileIsKeptAside();
    void notAFileThatCannotMoveIsRefused_data();
    void notAFileThatCannotMoveIsRefused();

private:
    // Path of the shared log, set by initRules and read by every later case that checks that log.
    QString m_logPath;
    // Parent of every log folder in these cases; removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_MMLog::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Runs before any MMLogEnable call, so logging is still off: the message is dropped, and MMLogInit
// reports success without creating its folder.
void tst_MMLog::disabledDoesNothing()
{
    const QString folder = m_dir.filePath("never");
    MMLog("dropped %d", 1);
    QVERIFY(MMLogInit(folder.toUtf8().constData(), "log.txt"));
    QVERIFY(!QFileInfo::exists(folder));
    // Closing with nothing open is still expected to report success.
    QVERIFY(MMLogClose());
}

// From here logging stays enabled for the following cases. With no file open, a message goes
// neither to a file nor to standard error.
void tst_MMLog::enabledButClosedWritesNothing()
{
    MMLogEnable(1);
    const QByteArray err = captureStderr([] { MMLog("nowhere"); });
    QVERIFY(err.isEmpty());
}

void tst_MMLog::initRules()
{
    // A null folder is refused outright.
    QVERIFY(!MMLogInit(nullptr, "log.txt"));
    const QByteArray deep = m_dir.filePath("missing/parent").toUtf8();
    bool result = true;
    // The folder's parent does not exist and is not created, so init fails with a message on
    // standard error.
    const QByteArray err = captureStderr([&] { result = MMLogInit(deep.constData(), "log.txt"); });
    QVERIFY(!result);
    QCOMPARE(err, QByteArray("create folder failed\n"));

    const QString folder = m_dir.filePath("logs");
    // A null file name falls back to app.log inside the folder.
    QVERIFY(MMLogInit(folder.toUtf8().constData(), nullptr));
    m_logPath = folder + "/app.log";
    QVERIFY(QFileInfo::exists(m_logPath));
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
    // Masking with 0777 drops the file-type bits so only the permissions are compared: the folder
    // must be private to its owner.
    QCOMPARE(int(info.st_mode & 0777), 0700);
    const QStringList lines = linesOf(m_logPath);
    QCOMPARE(lines.size(), 1);
    // The first line of a fresh log is a build stamp: a month abbreviation, a space-padded day, a
    // four-digit year, then the time.
    QVERIFY2(QRegularExpression("^\\[CC\\]Build: [A-Z][a-z]{2} [ \\d]\\d \\d{4} - \\d{2}:\\d{2}:\\d{2}$")
                 .match(textOf(lines.first()))
                 .hasMatch(),
             qPrintable(lines.first()));
}

// Writes after the build stamp left by initRules, hence six lines. A trailing line feed in the
// format is not doubled, an empty message still gives a header line, and an embedded line feed is
// written as is, so b starts a line with no header.
void tst_MMLog::lineFormat()
{
    const QDateTime before = QDateTime::currentDateTime();
    MMLog("[UI] value %d and %s", 42, "\xc3\xa9t\xc3\xa9");
    MMLog("[UI] ends with a line feed\n");
    MMLog("%s", "");
    MMLog("a\nb");
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList lines = linesOf(m_logPath);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(textOf(lines.at(1)), QString::fromUtf8("[UI] value 42 and \xc3\xa9t\xc3\xa9"));
    QCOMPARE(textOf(lines.at(2)), QStringLiteral("[UI] ends with a line feed"));
    QCOMPARE(textOf(lines.at(3)), QString());
    QCOMPARE(textOf(lines.at(4)), QStringLiteral("a"));
    QCOMPARE(lines.at(5), QStringLiteral("b"));

    const QRegularExpressionMatch m = kLine.match(lines.at(1));
    const QDateTime stamp(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                          QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()));
    // The header's time must fall between the clock readings taken around the writes, with one
    // millisecond of slack below.
    QVERIFY2(stamp >= before.addMSecs(-1) && stamp <= after, qPrintable(lines.at(1)));
}

// A second init while the file is open is refused and creates no other file, yet it still appends
// a new build stamp to the open log.
void tst_MMLog::reinitKeepsFile()
{
    const int before = linesOf(m_logPath).size();
    QVERIFY(!MMLogInit(m_dir.filePath("logs").toUtf8().constData(), "other.txt"));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("logs/other.txt")));
    const QStringList lines = linesOf(m_logPath);
    QCOMPARE(lines.size(), before + 1);
    QVERIFY(textOf(lines.last()).startsWith("[CC]Build: "));
}

// Removes the open log; the next message recreates it at the same path, holding just that message
// and no build stamp.
void tst_MMLog::deletedFileIsRecreated()
{
    QVERIFY(QFile::remove(m_logPath));
    MMLog("after delete");
    const QStringList lines = linesOf(m_logPath);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(textOf(lines.first()), QStringLiteral("after delete"));
}

// With logging disabled, MMLogClose leaves the file open and the message is dropped; once
// re-enabled, writing resumes into the same file, which then holds after delete and back.
void tst_MMLog::disableKeepsFileOpen()
{
    MMLogEnable(0);
    MMLog("dropped");
    QVERIFY(MMLogClose());
    MMLogEnable(1);
    MMLog("back");
    const QStringList lines = linesOf(m_logPath);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(textOf(lines.last()), QStringLiteral("back"));
}

void tst_MMLog::threadsWriteWholeLines()
{
    // Starts from no file so the count covers only this case's lines.
    QVERIFY(QFile::remove(m_logPath));
    const int threads = 8;
    const int perThread = 5000;
    const std::string payload(200, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, perThread, &payload] {
            for (int i = 0; i < perThread; ++i)
                MMLog("[T%d] %d %s", t, i, payload.c_str());
        });
    for (std::thread& w : workers)
        w.join();

    const QStringList lines = linesOf(m_logPath);
    // 8 threads times 5000 messages gives 40000 lines; any lost or merged line changes the count.
    QCOMPARE(lines.size(), threads * perThread);
    const QRegularExpression text(QStringLiteral("^\\[T(\\d)\\] (\\d+) x{200}$"));
    // Next expected counter per thread: each thread's lines must appear in its own order, whole,
    // with the 200-character payload uninterrupted.
    QVector<int> next(threads, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = text.match(textOf(line));
        QVERIFY2(m.hasMatch(), qPrintable(line.left(300)));
        const int t = m.captured(1).toInt();
        QCOMPARE(m.captured(2).toInt(), next[t]++);
    }
}

void tst_MMLog::pathLimits()
{
    // Closes the shared log before the file object is driven directly.
    QVERIFY(MMLogClose());
    // Absolute folder names of exact lengths: 510 characters are accepted, 511 refused.
    const QString base = m_dir.filePath("p");
    QString folder = base;
    // Grows the folder in 50-character parts and cuts it at 400 characters; the cut may fall
    // inside a part, which mkpath creates as it stands.
    while (folder.size() < 400)
        folder += "/" + QString(50, 'd');
    folder = folder.left(400);
    QVERIFY(QDir().mkpath(folder));
    // 400 characters, a slash and 109 more make exactly 510.
    const QString accepted = folder + "/" + QString(510 - folder.size() - 1, 'f');
    QCOMPARE(accepted.size(), 510);
    QVERIFY(LogFile.LogInit(accepted.toUtf8().constData(), true, true));
    QVERIFY(LogFile.LogClose());

    const QString refused = accepted + "g";
    bool result = true;
    const QByteArray err = captureStderr([&] { result = LogFile.LogInit(refused.toUtf8().constData(), true, true); });
    QVERIFY(!result);
    // One more character is refused; the message reports the length 511 against the limit 511.
    QCOMPARE(err, QByteArray("the path of log file is too long:511 limit:511\n"));
    QCOMPARE(captureStderr([&] { result = LogFile.LogInit("", true, true); }), QByteArray("the file path is empty!\n"));
    QVERIFY(!result);
    // A path under the regular log file cannot be opened, since its parent is not a folder.
    const QByteArray inFile = (m_logPath + "/x").toUtf8();
    QCOMPARE(captureStderr([&] { result = LogFile.LogInit(inFile.constData(), true, true); }),
             "cannot open log file, file location is " + inFile + "\n");
    QVERIFY(!result);
}

void tst_MMLog::logFileClassLines()
{
    QVERIFY(MMLogClose());
    // After closing, the string form of MMLog goes to standard error with a header and its text
    // kept as is, so %d is not expanded.
    const QByteArray err = captureStderr([] { MMLog(std::string("verbatim %d")); });
    QVERIFY(err.endsWith("] verbatim %d"));
    QVERIFY(kLine.match(QString::fromUtf8(err)).hasMatch());

    const QString folder = m_dir.filePath("second");
    // A fresh log in its own folder: build stamp, then the two messages.
    QVERIFY(MMLogInit(folder.toUtf8().constData(), "log.txt"));
    MMLog(std::string("no line feed"));
    MMLog("next");
    const QStringList lines = linesOf(folder + "/log.txt");
    QCOMPARE(lines.size(), 2);
    // The verbatim form adds no line feed, so the next line continues it.
    QVERIFY(lines.last().contains("] no line feed["));
    QVERIFY(lines.last().endsWith("] next"));
    QVERIFY(MMLogClose());
}

void tst_MMLog::notAFileIsKeptAside_data()
{
    QTest::addColumn<QString>("shape");
    for (const char* shape : {"FIFO", "link to /dev/zero", "folder"})
        QTest::newRow(shape) << QString(shape);
}

// Something else than a file where the log goes: opening it must not wait for a reader of a
// FIFO nor write into a device. It is kept aside as it was, and a fresh log is written.
void tst_MMLog::notAFileIsKeptAside()
{
    QFETCH(QString, shape);
    QVERIFY(MMLogClose());
    // Slashes in the row name would otherwise make nested folders.
    const QString folder = m_dir.filePath("shape " + QString(shape).replace('/', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/log.txt";
    const QByteArray name = QFile::encodeName(path);
    if (shape == "FIFO")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (shape == "folder")
        QVERIFY(QDir().mkpath(path + "/inside"));
    else
        QVERIFY(QFile::link("/dev/zero", path));
    struct stat planted;
    // lstat records the planted entry itself, not what a link points at.
    QCOMPARE(::lstat(name.constData(), &planted), 0);

    // Init must succeed even though the log path is taken.
    QVERIFY(MMLogInit(QFile::encodeName(folder).constData(), "log.txt"));
    MMLog("fresh");
    QVERIFY(MMLogClose());

    struct stat aside;
    QCOMPARE(::lstat(QFile::encodeName(path + ".bak").constData(), &aside), 0);
    // Same inode and mode: the planted entry was renamed, not copied or rebuilt.
    QCOMPARE(aside.st_ino, planted.st_ino);
    QCOMPARE(aside.st_mode, planted.st_mode);
    struct stat now;
    QCOMPARE(::lstat(name.constData(), &now), 0);
    QVERIFY(S_ISREG(now.st_mode));
    const QStringList lines = linesOf(path);
    // Build stamp, the notice naming where the old entry went, then fresh.
    QCOMPARE(lines.size(), 3);
    QVERIFY(textOf(lines.at(1)).endsWith("it is kept as " + path + ".bak"));
    QCOMPARE(textOf(lines.at(2)), QStringLiteral("fresh"));
}

void tst_MMLog::notAFileThatCannotMoveIsRefused_data()
{
    QTest::addColumn<QString>("shape");
    for (const char* shape : {"FIFO", "link to a terminal"})
        QTest::newRow(shape) << QString(shape);
}

// Something else than a file where the log goes, and it cannot be moved aside: the log's name
// is as long as a name may be, so no kept name exists for it (a folder without write access
// would do the same, but not for root). The log refuses it and writes nothing into it: a
// reader at its other end sees only what the test itself sends after the log's lines.
void tst_MMLog::notAFileThatCannotMoveIsRefused()
{
    QFETCH(QString, shape);
    MMLogEnable(1);
    QVERIFY(MMLogClose());
    const QString folder = m_dir.filePath("refused " + shape);
    QVERIFY(QDir().mkpath(folder));
    // A 255-character name, so no longer kept name can be formed beside it.
    const QString name(255, QLatin1Char('l'));
    const QByteArray path = QFile::encodeName(folder + "/" + name);

    int reader = -1;
    if (shape == "FIFO") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        // With a reader present, opening the FIFO to write would succeed at once.
        reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
        // A pseudo-terminal pair: the test keeps the master and links the log path to the slave,
        // so anything written there can be read back from the master.
        reader = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(reader >= 0);
        // Granting and unlocking are needed before the slave side can be opened.
        QCOMPARE(::grantpt(reader), 0);
        QCOMPARE(::unlockpt(reader), 0);
        QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(reader)), QFile::decodeName(path)));
    }
    QVERIFY(reader >= 0);
    struct stat planted;
    QCOMPARE(::lstat(path.constData(), &planted), 0);

    bool opened = true;
    const QByteArray err = captureStderr([&] {
        opened = MMLogInit(QFile::encodeName(folder).constData(), name.toUtf8().constData());
        MMLog("into it?");
    });

    const QByteArray mark("end of the test's own text");
    // The test writes its own mark through the path; it is the only text the reader may see.
    const int writer = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, mark.constData(), size_t(mark.size())), ssize_t(mark.size()));
    QByteArray seen;
    // Polls for up to 100 rounds of 100 ms, stopping once the mark has arrived.
    for (int waits = 0; !seen.endsWith(mark) && waits < 100; ++waits) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = ::read(reader, chunk, sizeof chunk);
        if (got > 0)
            seen.append(chunk, int(got));
    }
    ::close(writer);
    ::close(reader);
    // Nothing before the mark means the log wrote nothing into the entry.
    QCOMPARE(seen, mark);
    QVERIFY(!opened);
    QVERIFY2(err.contains("cannot open log file, file location is " + path), err.constData());
    struct stat now;
    QCOMPARE(::lstat(path.constData(), &now), 0);
    // Unchanged inode: the entry was not moved or replaced.
    QCOMPARE(now.st_ino, planted.st_ino);
    QVERIFY(MMLogClose());
}

QTEST_GUILESS_MAIN(tst_MMLog)
#include "tst_MMLog.moc"
