/*
 * Checks the static helpers that resolve links, recognise command-line tools by their first bytes,
 * read a bundle identifier from Info.plist, load and cache bundle icons, and start and end an
 * application. External tools serve as independent checks: md5sum for the icon file name, file for
 * the written picture and python3 for a binary property list. Tests skip when file or python3
 * cannot run. The process test relies on Linux process control and on /proc.
 */
#include "capture/utils/QACUtils.h"
#include "capture/utils/QAppCommonUtils.h"

#include "common/PlatformFixtures.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "platform/process-list/ProcessTable.h"

#include <QtTest>

#include <sys/prctl.h>
#include <sys/wait.h>

using fixtures::makeBundle;
using fixtures::writeFile;

namespace {

// Output of a tool fed `input`; empty when it cannot run.
QString toolOutput(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    // Returns the tool's output trimmed; an empty string stands for any failure, so callers cannot
    // tell empty output from a tool that did not run.
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted())
        return QString();
    // Closing the write channel sends end of input; without it, a tool reading stdin would wait
    // until waitForFinished times out.
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished() || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The id of a running process whose program is `executable`; 0 when none runs.
qint64 processRunning(const QString& executable)
{
    QVector<platform::ProcessInfo> processes;
    // A failed process listing answers 0, the same as no match.
    if (!platform::ProcessTable::current().processes(processes))
        return 0;
    for (const platform::ProcessInfo& process : processes) {
        // Compares the full executable path, so only the program copied into the test bundle
        // matches.
        if (process.executable == executable)
            return process.pid;
    }
    return 0;
}

} // namespace

class tst_QAppCommonUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getShortCut();
    void isCommandApp_data();
    void isCommandApp();
    void bundleIdentifiers_data();
    void bundleIdentifiers();
    void iconFiles();
    void startsAndEndsAnApplication();
};

void tst_QAppCommonUtils::initTestCase()
{
    QProjectConfig::getProjectConfig()->setProjectName("Orvantix Sonavex");
}

void tst_QAppCommonUtils::getShortCut()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/target.app", "x"));
    QVERIFY(QFile::link(dir.path() + "/target.app", dir.path() + "/absolute"));
    // A relative target, which must be resolved against the link's folder rather than the working
    // directory.
    QVERIFY(QFile::link("target.app", dir.path() + "/relative"));
    QCOMPARE(QAppCommonUtils::getShortCut(dir.path() + "/absolute"), dir.path() + "/target.app");
    QCOMPARE(QAppCommonUtils::getShortCut(dir.path() + "/relative"), dir.path() + "/target.app");
    // A file that is not a link gives an empty string, as does a missing path.
    QCOMPARE(QAppCommonUtils::getShortCut(dir.path() + "/target.app"), QString());
    QCOMPARE(QAppCommonUtils::getShortCut(dir.path() + "/missing"), QString());
}

void tst_QAppCommonUtils::isCommandApp_data()
{
    QTest::addColumn<QByteArray>("head"); // the file's bytes; "@" followed by a name links to that fixture
    QTest::addColumn<bool>("command");
    QTest::newRow("64-bit tool") << QByteArray("\xCF\xFA\xED\xFE\x07\x00\x00\x01", 8) << true;
    // Two leading bytes already count as a tool, while one byte does not.
    QTest::newRow("two bytes only") << QByteArray("\xCF\xFA", 2) << true;
    QTest::newRow("fat binary") << QByteArray("\xCA\xFE\xBA\xBE\x00\x00\x00\x02", 8) << false;
    QTest::newRow("32-bit") << QByteArray("\xCE\xFA\xED\xFE\x07\x00\x00\x00", 8) << false;
    QTest::newRow("big-endian 64-bit") << QByteArray("\xFE\xED\xFA\xCF", 4) << false;
    QTest::newRow("ELF") << QByteArray("\x7F" "ELF\x02\x01\x01", 7) << false;
    QTest::newRow("one byte") << QByteArray("\xCF", 1) << false;
    QTest::newRow("empty") << QByteArray() << false;
    // Rows starting with @ check that links are followed to their target.
    QTest::newRow("link to a tool") << QByteArray("@tool") << true;
    QTest::newRow("link to nothing") << QByteArray("@missing") << false;
}

void tst_QAppCommonUtils::isCommandApp()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, command);
    QTemporaryDir dir;
    // The fixture the link rows point to, padded with 4096 zero bytes after its first four bytes.
    QVERIFY(writeFile(dir.path() + "/tool", QByteArray("\xCF\xFA\xED\xFE", 4) + QByteArray(4096, '\0')));
    const QString path = dir.path() + "/file";
    if (head.startsWith('@'))
        QVERIFY(QFile::link(dir.path() + "/" + QString::fromLatin1(head.mid(1)), path));
    else
        QVERIFY(writeFile(path, head));
    QCOMPARE(QAppCommonUtils::isCommandApp(path), command);
    // A missing path is never a tool, whatever the row.
    QVERIFY(!QAppCommonUtils::isCommandApp(dir.path() + "/none"));
}

void tst_QAppCommonUtils::bundleIdentifiers_data()
{
    QTest::addColumn<QByteArray>("plist"); // "python:" makes a binary list of that dictionary
    QTest::addColumn<QString>("identifier");
    QTest::newRow("dictionary") << fixtures::plist("<dict><key>CFBundleIdentifier</key><string>com.example.a</string>"
                                                   "<key>CFBundleVersion</key><string>1</string></dict>")
                                << "com.example.a";
    QTest::newRow("no such key") << fixtures::plist("<dict><key>CFBundleName</key><string>A</string></dict>")
                                 << "";
    // The key must hold a string; the next row shows that the dictionary must also be the root.
    QTest::newRow("not a string")
        << fixtures::plist("<dict><key>CFBundleIdentifier</key><integer>7</integer></dict>") << "";
    QTest::newRow("array root")
        << fixtures::plist("<array><dict><key>CFBundleIdentifier</key><string>com.x</string></dict></array>") << "";
    // Truncated XML yields an empty identifier rather than a partial one.
    QTest::newRow("broken") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</key>")
                            << "";
    QTest::newRow("not XML") << QByteArray("\x00\x01\x02garbage", 10) << "";
    // Expected to be empty: only the XML form is read, not the binary one.
    QTest::newRow("binary") << QByteArray("python:{'CFBundleIdentifier': 'com.example.b'}") << "";
}

void tst_QAppCommonUtils::bundleIdentifiers()
{
    QFETCH(QByteArray, plist);
    QFETCH(QString, identifier);
    if (plist.startsWith("python:")) {
        const QString script = "import plistlib, sys; sys.stdout.buffer.write(plistlib.dumps(" +
                               QString::fromLatin1(plist.mid(7)) + ", fmt=plistlib.FMT_BINARY))";
        QProcess python;
        python.start("python3", {"-c", script});
        // waitForFinished also fails when python3 never started, so both cases skip.
        if (!python.waitForFinished() || python.exitCode() != 0)
            QSKIP("python3 does not run");
        plist = python.readAllStandardOutput();
        // A binary property list begins with this header, so the check confirms the generated
        // bytes are in the right format.
        QVERIFY(plist.startsWith("bplist00"));
    }
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/A.app/Contents/Info.plist", plist));
    QCOMPARE(QAppCommonUtils::getPlistBundleIdentifier(dir.path() + "/A.app/Contents/Info.plist"), identifier);
    // The bundle form reads Contents/Info.plist and must agree with reading that file directly.
    QCOMPARE(QAppCommonUtils::getAppBundleIdentifier(dir.path() + "/A.app"), identifier);
    QCOMPARE(QAppCommonUtils::getPlistBundleIdentifier(dir.path() + "/none.plist"), QString());
    QCOMPARE(QAppCommonUtils::getAppBundleIdentifier(dir.path() + "/None.app"), QString());
    QCOMPARE(QAppCommonUtils::getAppBundleIdentifier(QString()), QString());
}

void tst_QAppCommonUtils::iconFiles()
{
    QTemporaryDir dir;
    // The bundle name has a non-ASCII letter, spaces and an ampersand, so the digest must be taken
    // of the UTF-8 path.
    const QString bundle = makeBundle(dir.path() + "/Pläyer & Co.app", "com.example.player", "1", QString(), "AppIcon");
    QVERIFY(fixtures::addBundleIcon(bundle, "AppIcon.png", QSize(800, 400)));
    const QString bare = makeBundle(dir.path() + "/Bare.app", "com.example.bare", "1");

    // getAppIcon returns the picture at full size; only the cached file is scaled.
    const QPixmap pixmap = QAppCommonUtils::getAppIcon(bundle);
    QCOMPARE(pixmap.size(), QSize(800, 400));
    QVERIFY(QAppCommonUtils::getAppIcon(bare).isNull());

    // The expected file name is the md5 of the bundle path in UTF-8, fed in without a newline;
    // section keeps the hash before md5sum's first space.
    const QString digest = toolOutput("md5sum", {}, bundle.toUtf8()).section(' ', 0, 0);
    // 32 hex digits; if md5sum is absent the string is empty and the test fails here rather than
    // skipping.
    QCOMPARE(digest.size(), 32);
    const QString icon = QACUtils::getIconPath(bundle);
    QCOMPARE(icon, QRNProjectPath::getTempSavePath(QString(), QString()) + "/AppIcon/" + digest + ".png");
    // file checks format and size independently of Qt's own image reader.
    const QString described = toolOutput("file", {"-b", icon});
    if (described.isEmpty())
        QSKIP("file does not run");
    // 800 by 400 fitted into 512 gives 512 by 256.
    QVERIFY2(described.startsWith("PNG image data, 512 x 256"), qPrintable(described));
    // Fitted smoothly, the bands keep their colours.
    const QImage written(icon);
    // On the middle row, column 30 should lie in the first band and column 480 in the fourth.
    QCOMPARE(written.pixel(30, 128), fixtures::kBands[0]);
    QCOMPARE(written.pixel(480, 128), fixtures::kBands[3]);

    // A bundle with no icon, an empty path and a missing bundle all give no icon path.
    QCOMPARE(QACUtils::getIconPath(bare), QString());
    QCOMPARE(QACUtils::getIconPath(QString()), QString());
    QCOMPARE(QACUtils::getIconPath(dir.path() + "/Missing.app"), QString());

    // An icon that cannot be written is no icon: a file stands where the folder should.
    const QString folder = QFileInfo(icon).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeFile(folder, "in the way"));
    QCOMPARE(QACUtils::getIconPath(bundle), QString());
    // Removed so later runs can create the folder again.
    QVERIFY(QFile::remove(folder));
}

void tst_QAppCommonUtils::startsAndEndsAnApplication()
{
    // The started program is handed to the nearest reaper when its starter
    // leaves: this test, so that it can collect it and see it gone.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.path() + "/Sleeper.app", "com.example.sleeper", "1", "sleeper");
    const QString program = bundle + "/Contents/MacOS/sleeper";
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
    // IDLE_PROGRAM comes from the build; a copy of it becomes the bundle's program, which keeps
    // running until the kill below.
    QVERIFY(QFile::copy(IDLE_PROGRAM, program));

    // Killing by an identifier when nothing with it runs still reports success.
    QVERIFY(QAppCommonUtils::killAppFromBundleIdentifier("com.example.sleeper"));
    QVERIFY(QAppCommonUtils::startApp(bundle));
    qint64 pid = 0;
    // Polls the process table for up to 30 seconds until the copied program shows up.
    QTRY_VERIFY_WITH_TIMEOUT((pid = processRunning(program)) != 0, 30000);
    // Killing by another identifier also reports success and must leave this process alive.
    QVERIFY(QAppCommonUtils::killAppFromBundleIdentifier("com.example.other"));
    QVERIFY(QFileInfo::exists(QString("/proc/%1").arg(pid)));
    QVERIFY(QAppCommonUtils::killAppFromBundleIdentifier("com.example.sleeper"));
    int status = 0;
    bool reaped = false;
    // Polls waitpid with WNOHANG until it returns this child; once reaped is set, the
    // short-circuit stops further calls, which would fail for a child already collected.
    QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = waitpid(pid_t(pid), &status, WNOHANG) == pid_t(pid)), 30000);
    // The program must have ended through SIGTERM, not exited on its own.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));

    // Starting fails for a missing bundle and for a bundle that has no program.
    QVERIFY(!QAppCommonUtils::startApp(dir.path() + "/Missing.app"));
    QVERIFY(!QAppCommonUtils::startApp(makeBundle(dir.path() + "/NoProgram.app", "com.example.none", "1")));
}

// QTEST_MAIN rather than the GUI-less form, since getAppIcon builds a QPixmap, which needs a GUI
// application.
QTEST_MAIN(tst_QAppCommonUtils)
#include "tst_QAppCommonUtils.moc"
