/*
 * Checks how ApplicationIdentifier names an application in three ways. ofStream picks a name for a
 * stream's origin from a chain of fallbacks. ofDesktopEntry turns a desktop entry path into an id.
 * sanitized cleans raw bytes. Each _data slot lists rows that the matching slot fetches and
 * compares against one static call, so rows share nothing but the environ files the ofStream case
 * writes afresh into its own temporary folder.
 */
#include "platform/application-ids/ApplicationIdentifier.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using platform::ApplicationIdentifier;

class tst_ApplicationIdentifier : public QObject
{
    Q_OBJECT

private slots:
    void ofStream_data();
    void ofStream();
    void ofDesktopEntry_data();
    void ofDesktopEntry();
    void sanitized_data();
    void sanitized();
};

void tst_ApplicationIdentifier::ofStream_data()
{
    QTest::addColumn<QByteArray>("applicationId");
    QTest::addColumn<QByteArray>("sandboxId");
    QTest::addColumn<QByteArray>("binary");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QByteArray>("expected");
    // Process 100 was launched from a desktop entry, process 200 was not.
    QTest::newRow("declared id first") << QByteArray("org.example.Player") << QByteArray("org.example.Box")
                                       << QByteArray("player") << qint64(100) << QByteArray("org.example.Player");
    // A declared id of two spaces counts as absent, so the sandbox id wins.
    QTest::newRow("sandbox id next") << QByteArray("  ") << QByteArray("org.example.Box") << QByteArray("player")
                                     << qint64(100) << QByteArray("org.example.Box");
    // With neither id given, process 100's environment names the desktop file that launched it.
    // The folder below applications becomes a prefix joined by a dash, so
    // .../applications/kde4/org.example.Launched.desktop gives kde4-org.example.Launched.
    QTest::newRow("launching desktop entry next") << QByteArray() << QByteArray() << QByteArray("player")
                                                  << qint64(100) << QByteArray("kde4-org.example.Launched");
    // Process 200's environment has no launching entry, so the binary name answers.
    QTest::newRow("program name last") << QByteArray() << QByteArray() << QByteArray("player") << qint64(200)
                                       << QByteArray("player");
    // Process 0 has no environ file in the folder, and the binary name still answers.
    QTest::newRow("unknown process") << QByteArray() << QByteArray() << QByteArray("player") << qint64(0)
                                     << QByteArray("player");
    // With every source empty the id is empty.
    QTest::newRow("nothing names it") << QByteArray() << QByteArray() << QByteArray() << qint64(200) << QByteArray();
}

void tst_ApplicationIdentifier::ofStream()
{
    QFETCH(QByteArray, applicationId);
    QFETCH(QByteArray, sandboxId);
    QFETCH(QByteArray, binary);
    QFETCH(qint64, pid);
    QFETCH(QByteArray, expected);
    // ofStream reads <root>/<pid>/environ under the path passed as its second argument, so each
    // row gets environ files for processes 100 and 200 in a fresh temporary folder.
    QTemporaryDir proc;
    // The explicit length of 97 keeps the zero bytes that end each environment entry: 13 bytes for
    // HOME plus 84 for the launch entry.
    QVERIFY(fixtures::writeFile(proc.path() + "/100/environ",
        QByteArray("HOME=/home/u\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/kde4/org.example.Launched.desktop\0", 97)));
    QVERIFY(fixtures::writeFile(proc.path() + "/200/environ", QByteArray("HOME=/home/u\0", 13)));
    ApplicationIdentifier::StreamOrigin origin;
    origin.applicationId = applicationId;
    origin.sandboxApplicationId = sandboxId;
    origin.processBinary = binary;
    origin.processId = pid;
    QCOMPARE(ApplicationIdentifier::ofStream(origin, proc.path()), expected);
}

void tst_ApplicationIdentifier::ofDesktopEntry_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("top level") << "/usr/share/applications/firefox-esr.desktop" << "firefox-esr";
    // Below an applications folder, each subfolder joins the name with a dash, so
    // vendor/sub/app.desktop gives vendor-sub-app.
    QTest::newRow("vendor folder") << "/home/u/.local/share/applications/vendor/sub/app.desktop" << "vendor-sub-app";
    // Outside any applications folder only the file name, without .desktop, is kept.
    QTest::newRow("outside the folders") << "/tmp/x/Player.desktop" << "Player";
    // A file without the .desktop suffix, or one whose name is nothing but the suffix, gives an
    // empty id.
    QTest::newRow("not an entry") << "/usr/share/applications/readme.txt" << "";
    QTest::newRow("no name") << "/usr/share/applications/.desktop" << "";
}

void tst_ApplicationIdentifier::ofDesktopEntry()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ApplicationIdentifier::ofDesktopEntry(path), expected);
}

void tst_ApplicationIdentifier::sanitized_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero bytes removed") << QByteArray("a\0b", 3) << QByteArray("ab");
    // Format markers, path dots, 0xff and control bytes pass through unchanged; only zero bytes
    // are dropped.
    QTest::newRow("any other byte kept") << QByteArray("%s%n/../\xff\x01") << QByteArray("%s%n/../\xff\x01");
    // Text is cut to at most 255 bytes, never inside a UTF-8 character. In the next row the
    // two-byte character would take bytes 255 and 256, so it goes whole with the tail and 254
    // bytes remain.
    QTest::newRow("cut to length") << QByteArray(300, 'x') << QByteArray(255, 'x');
    // 254 bytes, then a character of two bytes that would straddle the cut.
    QTest::newRow("cut between characters") << QByteArray(254, 'x') + "\xc3\xa9" + "tail" << QByteArray(254, 'x');
}

void tst_ApplicationIdentifier::sanitized()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(ApplicationIdentifier::sanitized(text), expected);
}

QTEST_GUILESS_MAIN(tst_ApplicationIdentifier)
#include "tst_ApplicationIdentifier.moc"
