/*
 * Tests MMZipArchive::UnzipFileAtPath on archives built with ZipFixture, each test in a new
 * temporary folder with an empty "out" destination. Calls collects the progress and completion
 * callbacks through the user-data pointer, and onProgress can ask to stop after a chosen count.
 * Tests check the files left in the destination, the error code, the sequence of callbacks, and
 * that no entry is written outside the destination or the working folder.
 */
#include "analytics/MMZipArchive.h"

#include "ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// progress holds (done, total) pairs, completion holds (succeeded, error) pairs, and a negative
// stopAfter never stops.
struct Calls {
    QList<QPair<long, long>> progress;
    QList<QPair<bool, int>> completion;
    long stopAfter = -1;
};

bool onProgress(const char*, long done, long total, void* data)
{
    auto* calls = static_cast<Calls*>(data);
    calls->progress.append({done, total});
    // Continues while done is below stopAfter: with stopAfter 1 the first call, done = 1, returns
    // false and stops after the first entry.
    return calls->stopAfter < 0 || done < calls->stopAfter;
}

void onCompletion(const char*, bool succeeded, int error, void* data)
{
    static_cast<Calls*>(data)->completion.append({succeeded, error});
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // "<missing>" makes a missing file differ even from expected empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList filesBelow(const QString& folder)
{
    QStringList found;
    // Hidden entries and folders are listed too, so a stray dot file or folder shows up; paths are
    // relative and sorted.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

}

class tst_MMZipArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unpacksEntriesWithDatesAndProgress();
    void archivesWithoutFiles_data();
    void archivesWithoutFiles();
    void hostileEntriesAreRefused_data();
    void hostileEntriesAreRefused();
    void unreadableArchivesAndDestinations_data();
    void unreadableArchivesAndDestinations();
    void progressCallbackStops();
    void cancelFlagStopsLargeEntry();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dest;
};

void tst_MMZipArchive::init()
{
    // Resetting the pointer deletes the previous temporary folder, so nothing carries over between
    // tests.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_dest = m_root->filePath("out");
    QVERIFY(QDir().mkpath(m_dest));
}

void tst_MMZipArchive::unpacksEntriesWithDatesAndProgress()
{
    const QString archive = m_root->filePath("a.zip");
    const QDateTime older(QDate(2019, 7, 1), QTime(8, 30, 0));
    // "deep/er/b.bin" forces the extractor to create parent folders itself; "c.txt" is empty and
    // keeps ZipFixture's default date.
    QVERIFY(ZipFixture::write(archive, {
        {"sub/", "", older},
        {"sub/a.txt", "alpha", older},
        {"deep/er/b.bin", QByteArray(20000, 'b')},  // no folder entries before it
        {"c.txt", ""},
    }));
    // The working folder is recorded to check that extraction leaves it unchanged.
    const QString workingFolder = QDir::currentPath();
    Calls calls;
    // 99 is a sentinel: success must not write the error code.
    int error = 99;
    const QByteArray dest = m_dest.toUtf8();
    QVERIFY(MMZipArchive::UnzipFileAtPath(archive.toUtf8(), dest, false, true, 0, nullptr, &error, onProgress,
                                          onCompletion, &calls, nullptr));
    QCOMPARE(error, 99);  // untouched on success
    QCOMPARE(QDir::currentPath(), workingFolder);
    // One progress call per entry, the folder entry included: done runs 1 to 4 with a total of 4.
    QCOMPARE(calls.progress, (QList<QPair<long, long>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // Success through this call reports progress only, no completion callback.
    QVERIFY(calls.completion.isEmpty());
    QCOMPARE(readAll(m_dest + "/sub/a.txt"), QByteArray("alpha"));
    QCOMPARE(readAll(m_dest + "/deep/er/b.bin"), QByteArray(20000, 'b'));
    QCOMPARE(readAll(m_dest + "/c.txt"), QByteArray());
    // Entry dates become the files' modification times.
    QCOMPARE(QFileInfo(m_dest + "/sub/a.txt").lastModified(), older);
    QCOMPARE(QFileInfo(m_dest + "/c.txt").lastModified(), QDateTime(QDate(2021, 3, 14), QTime(15, 9, 26)));

    // A second run over the same files overwrites them; a folder that exists is fine.
    QVERIFY(MMZipArchive::UnzipFileAtPath(archive.toUtf8(), dest, nullptr, onCompletion, &calls, nullptr));
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{true, 0}}));
}

void tst_MMZipArchive::archivesWithoutFiles_data()
{
    QTest::addColumn<QList<QByteArray>>("folders");
    QTest::newRow("no entries") << QList<QByteArray>{};
    // "z\\" ends in a backslash, which must count as a folder separator, giving a folder "z".
    QTest::newRow("only folders") << QList<QByteArray>{"x/", "x/y/", "z\\"};
}

void tst_MMZipArchive::archivesWithoutFiles()
{
    QFETCH(QList<QByteArray>, folders);
    QList<ZipFixture::Entry> entries;
    for (const QByteArray& name : folders)
        entries.append({name, ""});
    const QString archive = m_root->filePath("f.zip");
    QVERIFY(ZipFixture::write(archive, entries));
    Calls calls;
    QVERIFY(MMZipArchive::UnzipFileAtPath(archive.toUtf8(), m_dest.toUtf8(), onProgress, onCompletion, &calls, nullptr));
    // One progress call per folder entry, none for an empty archive, and success either way.
    QCOMPARE(calls.progress.size(), folders.size());
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{true, 0}}));
    if (!folders.isEmpty())
        QCOMPARE(filesBelow(m_dest), (QStringList{"x", "x/y", "z"}));
}

void tst_MMZipArchive::hostileEntriesAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("parent folder") << QByteArray("../evil.txt");
    QTest::newRow("parent inside a path") << QByteArray("sub/../../evil.txt");
    QTest::newRow("backslash parents") << QByteArray("sub\\..\\..\\evil.txt");
    // "/ABSOLUTE" is replaced in the test body by this test's own temporary folder.
    QTest::newRow("absolute") << (m_root ? QByteArray() : QByteArray()) + "/ABSOLUTE/evil.txt";
    QTest::newRow("drive letter") << QByteArray("C:/evil.txt");
    QTest::newRow("name longer than the buffer") << QByteArray(300, 'n');
    QTest::newRow("only dots") << QByteArray("./.");
}

void tst_MMZipArchive::hostileEntriesAreRefused()
{
    QFETCH(QByteArray, name);
    // The absolute name points into this test's own folder.
    name.replace("/ABSOLUTE", m_root->path().toUtf8());
    const QString archive = m_root->filePath("h.zip");
    // The hostile entry sits between two good ones: the first is extracted, extraction stops at
    // the hostile one, and the last is never reached.
    QVERIFY(ZipFixture::write(archive, {{"first.txt", "ok"}, {name, "evil"}, {"last.txt", "never"}}));
    Calls calls;
    QVERIFY(!MMZipArchive::UnzipFileAtPath(archive.toUtf8(), m_dest.toUtf8(), onProgress, onCompletion, &calls, nullptr));
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{false, MMZipArchiveErrorEntry}}));
    QCOMPARE(calls.progress.size(), 1);
    QCOMPARE(filesBelow(m_dest), QStringList{"first.txt"});
    // Nothing may appear anywhere under the temporary folder except the archive and out/first.txt.
    QCOMPARE(filesBelow(m_root->path()), (QStringList{"h.zip", "out", "out/first.txt"}));
    QVERIFY(!QFile::exists(QDir::currentPath() + "/evil.txt"));
}

void tst_MMZipArchive::unreadableArchivesAndDestinations_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("missing archive") << "missing" << int(MMZipArchiveErrorOpen);
    QTest::newRow("truncated archive") << "truncated" << int(MMZipArchiveErrorOpen);
    QTest::newRow("destination is a file") << "file-destination" << int(MMZipArchiveErrorOpen);
    QTest::newRow("wrong password") << "password" << int(MMZipArchiveErrorEntry);
    QTest::newRow("damaged entry data") << "damaged" << int(MMZipArchiveErrorEntry);
}

void tst_MMZipArchive::unreadableArchivesAndDestinations()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    const QString archive = m_root->filePath("u.zip");
    QString dest = m_dest;
    // Twelve characters repeated 500 times give 6000 bytes of text.
    QByteArray content = QByteArray("secret data ").repeated(500);
    if (kind == "password") {
        QVERIFY(ZipFixture::writeWithPassword(archive, content, "right"));
    } else if (kind != "missing") {
        // The "damaged" row stores its data uncompressed, so the text can be found and altered in
        // the file.
        QVERIFY(ZipFixture::write(archive, {{"a.txt", content}}, kind != "damaged"));
    }
    QFile file(archive);
    if (kind == "truncated") {
        // Cutting the file in half removes its end, where the archive's directory lies.
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == "damaged") {
        // Stored data: flip bytes in the middle so that only the CRC can tell.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The first match lies in the stored entry data; changing one byte 100 places in keeps
        // every size and header intact, so only the CRC check can catch it.
        const int at = bytes.indexOf("secret data secret") + 100;
        bytes[at] = 'X';
        QVERIFY(file.seek(0));
        file.write(bytes);
        file.close();
    } else if (kind == "file-destination") {
        // The destination is an existing plain file, so no folder can be made there.
        dest = m_root->filePath("plain-file");
        QFile plain(dest);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }

    int code = 0;
    // Only the password row passes a password, and a wrong one.
    const char* password = kind == "password" ? "wrong" : nullptr;
    QVERIFY(!MMZipArchive::UnzipFileAtPath(archive.toUtf8(), dest.toUtf8(), false, true, 0, password, &code,
                                           nullptr, nullptr, nullptr, nullptr));
    QCOMPARE(code, error);
    QVERIFY(!QFile::exists(m_root->filePath("secret.txt")));
}

void tst_MMZipArchive::progressCallbackStops()
{
    const QString archive = m_root->filePath("p.zip");
    QVERIFY(ZipFixture::write(archive, {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}}));
    Calls calls;
    // With stopAfter 1 the run ends after the first file with a stop error, leaving only 1.txt.
    calls.stopAfter = 1;
    QVERIFY(!MMZipArchive::UnzipFileAtPath(archive.toUtf8(), m_dest.toUtf8(), onProgress, onCompletion, &calls, nullptr));
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{false, MMZipArchiveErrorStopped}}));
    QCOMPARE(filesBelow(m_dest), QStringList{"1.txt"});

    // Stopping at the last entry is still a stop.
    calls = Calls();
    // The third call has done = 3 and returns false, so the run reports a stop even though every
    // entry was written.
    calls.stopAfter = 3;
    QVERIFY(!MMZipArchive::UnzipFileAtPath(archive.toUtf8(), m_dest.toUtf8(), onProgress, onCompletion, &calls, nullptr));
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{false, MMZipArchiveErrorStopped}}));
}

void tst_MMZipArchive::cancelFlagStopsLargeEntry()
{
    const QString archive = m_root->filePath("big.zip");
    const QByteArray big(100000, 'z');
    QVERIFY(ZipFixture::write(archive, {{"big.bin", big}, {"after.txt", "x"}}));
    // The flag is read between blocks: already set, it stops the entry after its first block.
    std::atomic_bool cancel{true};
    Calls calls;
    QVERIFY(!MMZipArchive::UnzipFileAtPath(archive.toUtf8(), m_dest.toUtf8(), onProgress, onCompletion, &calls, &cancel));
    QCOMPARE(calls.completion, (QList<QPair<bool, int>>{{false, MMZipArchiveErrorEntry}}));
    // No progress call at all, because the first entry never finishes.
    QVERIFY(calls.progress.isEmpty());
    // Exactly one 8192-byte block of the entry is left on disk, and the cancel is reported as an
    // entry error, not a stop.
    QCOMPARE(QFileInfo(m_dest + "/big.bin").size(), qint64(8192));
    QVERIFY(!QFile::exists(m_dest + "/after.txt"));
}

QTEST_GUILESS_MAIN(tst_MMZipArchive)
#include "tst_MMZipArchive.moc"
