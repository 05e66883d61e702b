/*
 * Checks QXBCommonApi's file filtering: which names isSupportFile accepts for each numeric kind,
 * what loadFilesFromDir collects from a real temporary tree, and how loadFilesFromUrls expands
 * dropped URLs. Some of these paths also consult the codec library's recording double. init resets
 * that double before every test, so the scripted results and call log of one test never reach the
 * next. The folder and URL tests create files with touch, then compare the collected paths against
 * absolute paths built the same way.
 */
#include "CodravaDouble.h"
#include "media/lists/QXBCommonApi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates an empty file, making any missing parent folders first. A failed open is recorded as a
// test failure but only returns from this helper.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Sorts its own copy, so the order in which the walk finds files does not matter to the
// comparison.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class tst_QXBCommonApi : public QObject
{
    Q_OBJECT

private slots:
    void init() { codrava_double::reset(); }
    void setsHaveTheirSizes();
    void supportedFiles_data();
    void supportedFiles();
    void folderWalk_data();
    void folderWalk();
    void droppedUrls();
    void droppedDiscFolderIsOneEntry();
};

void tst_QXBCommonApi::setsHaveTheirSizes()
{
    // One lookup runs before the sets are counted. The pinned counts make any added or dropped
    // suffix in the video, image or m_fmtRaz set fail here.
    QXBCommonApi::isSupportFile(QFileInfo("x.mp4"), 4);
    QCOMPARE(QXBCommonApi::m_fmtVdo.size(), 29);
    QCOMPARE(QXBCommonApi::m_fmtImg.size(), 13);
    QCOMPARE(QXBCommonApi::m_fmtRaz.size(), 18);
}

void tst_QXBCommonApi::supportedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("supported");
    // The upper-case suffix still passes. The same video name passes kinds 1 and 3, while an image
    // fails kind 3 but passes kind 6.
    QTest::newRow("upper-case video") << "Movie.MP4" << 1 << true;
    QTest::newRow("kind 3 is video") << "Movie.MP4" << 3 << true;
    QTest::newRow("kind 3 is not image") << "a.png" << 3 << false;
    QTest::newRow("kind 6 is image") << "a.png" << 6 << true;
    QTest::newRow("kind 6 is not video") << "a.mkv" << 6 << false;
    // Kinds 0 and 8 accept nothing, not even a video suffix.
    QTest::newRow("kind 0") << "a.mp4" << 0 << false;
    QTest::newRow("kind 8") << "a.mp4" << 8 << false;
    QTest::newRow("pipe image") << "a.png_pipe" << 2 << true;
    // Kind 4 accepts audio but not text, and an audio suffix fails kind 1.
    QTest::newRow("audio under every medium") << "a.flac" << 4 << true;
    QTest::newRow("audio is no video") << "a.flac" << 1 << false;
    QTest::newRow("text under every medium") << "notes.txt" << 4 << false;
    QTest::newRow("text as video") << "notes.txt" << 1 << false;
    // A name whose trailing part holds a further dot is rejected, as is a name with no dot at all.
    QTest::newRow("dotted suffix") << "clip.h.264" << 1 << false;
    QTest::newRow("no suffix") << "README" << 4 << false;
}

void tst_QXBCommonApi::supportedFiles()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, supported);
    QCOMPARE(QXBCommonApi::isSupportFile(QFileInfo(name), kind), supported);
}

void tst_QXBCommonApi::folderWalk_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("found");
    // The walk goes into nested folders and keeps the upper-case MKV. It skips c.doc, .hidden.mp3
    // and both symbolic links, so neither linked.mp3 nor a second path to a.mp3 appears.
    QTest::newRow("every medium") << 4 << QStringList({"a.mp3", "b.jpg", "sub/deep/d.MKV", "sub/e.wav"});
    QTest::newRow("video") << 1 << QStringList({"sub/deep/d.MKV"});
    // The pipe name passes the test but not the folder's eight image patterns.
    QTest::newRow("image") << 2 << QStringList({"b.jpg"});
    QTest::newRow("nothing") << 8 << QStringList();
}

void tst_QXBCommonApi::folderWalk()
{
    QFETCH(int, kind);
    QFETCH(QStringList, found);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    const QString dir = root.filePath("media");
    for (const char* name : {"a.mp3", "b.jpg", "c.doc", "f.png_pipe", "sub/e.wav", "sub/deep/d.MKV", ".hidden.mp3"})
        touch(dir + "/" + name);
    touch(elsewhere.filePath("linked.mp3"));
    QVERIFY(QFile::link(elsewhere.path(), dir + "/link-to-folder"));
    QVERIFY(QFile::link(dir + "/a.mp3", dir + "/link-to-file.mp3"));

    // The call must leave this first entry in front, which shows that found files are appended to
    // the list rather than replacing it.
    QStringList files{"kept"};
    QXBCommonApi::loadFilesFromDir(files, dir, kind);
    QCOMPARE(files.takeFirst(), QString("kept"));
    QStringList expected;
    for (const QString& name : found)
        expected << QDir(dir).absoluteFilePath(name);
    QCOMPARE(sorted(files), sorted(expected));
}

void tst_QXBCommonApi::droppedUrls()
{
    QTemporaryDir root;
    touch(root.filePath("folder/x.mp3"));
    touch(root.filePath("folder/y.txt"));
    // Scripts the disc check to return 0, so the dropped folder is walked as an ordinary folder.
    codrava_double::script("Info_OpenDVDChecked", {0});
    // Missing files pass through unchanged, duplicates included, in the order they were dropped.
    // The folder expands to x.mp3 only, because y.txt fails kind 4.
    const QList<QUrl> urls{QUrl::fromLocalFile(root.filePath("missing.xyz")),
                           QUrl::fromLocalFile(root.filePath("folder")),
                           QUrl::fromLocalFile(root.filePath("missing.xyz"))};
    QStringList files;
    QXBCommonApi::loadFilesFromUrls(files, urls, 4);
    QCOMPARE(files, QStringList({root.filePath("missing.xyz"), root.filePath("folder/x.mp3"),
                                 root.filePath("missing.xyz")}));
    // The folder was offered to the codec library as a disc first, which said no.
    QCOMPARE(codrava_double::callTexts(),
             std::vector<std::string>({"Info_Create(-1)",
                                       "Info_OpenDVDChecked(Info#1, \"" + root.filePath("folder").toStdString() + "\")",
                                       "Info_Free(Info#1)"}));
}

void tst_QXBCommonApi::droppedDiscFolderIsOneEntry()
{
    QTemporaryDir root;
    touch(root.filePath("DISC/VIDEO_TS/VTS_01_1.VOB"));
    // The disc check now answers 1. The folder becomes a single entry with its doubled trailing
    // slash reduced to one, and VTS_01_1.VOB is not listed on its own.
    codrava_double::script("Info_OpenDVDChecked", {1});
    QStringList files;
    QXBCommonApi::loadFilesFromUrls(files, {QUrl::fromLocalFile(root.filePath("DISC") + "//")}, 1);
    QCOMPARE(files, QStringList({root.filePath("DISC") + "/"}));
}

QTEST_GUILESS_MAIN(tst_QXBCommonApi)
#include "tst_QXBCommonApi.moc"
