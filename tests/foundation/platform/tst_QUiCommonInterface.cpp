/*
 * Tests QUiCommonInterface's helpers: reveal-path cleanup and reveal-in-folder, recursive folder
 * clearing, clocks and disk space, the system version text and the stay-on-top flag. initTestCase
 * forces revealing onto its fallback by pointing D-Bus at a socket that does not exist. It also
 * puts first on PATH a fake xdg-open that writes its arguments, one per line, to opened.txt for
 * revealsInTheFileManager to read. The version test injects a SystemInfoSnapshot through
 * SystemInfo::setForTesting and removes it again before comparing.
 */
#include "foundation/platform/QUiCommonInterface.h"
#include "platform/system-info/SystemInfo.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QWidget>

using fixtures::writeFile;

class TestQUiCommonInterface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void normalizesRevealPaths_data();
    void normalizesRevealPaths();
    void revealsInTheFileManager();
    void clearsAFolder();
    void clearFolderNeverFollowsLinks();
    void clocks();
    void systemVersionText_data();
    void systemVersionText();
    void stayOnTop();

private:
    QTemporaryDir m_dir;
    QString m_openRecord;
};

void TestQUiCommonInterface::initTestCase()
{
    // No session bus here, and a fake xdg-open that records its arguments:
    // revealing must fall back to opening the folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.path().toUtf8() + "/no-bus");
    // The fake xdg-open overwrites this file with its arguments on each run.
    m_openRecord = m_dir.path() + "/opened.txt";
    const QString bin = m_dir.path() + "/bin";
    QVERIFY(writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_openRecord.toUtf8() + "'\n"));
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.toUtf8() + ":" + qgetenv("PATH"));
}

void TestQUiCommonInterface::normalizesRevealPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("doubled slash") << "/a//b/c.mp3" << "/a/b/c.mp3";
    // The rows show one pass over doubled slashes, then backslashes turned into slashes. So '///'
    // becomes '//', and two backslashes become '//' only after that pass, so they stay doubled.
    QTest::newRow("tripled slash leaves a doubled one") << "/a///b" << "/a//b";
    QTest::newRow("backslashes") << "C:\\music\\a.mp3" << "C:/music/a.mp3";
    QTest::newRow("two backslashes after the slash pass") << "/a\\\\b" << "/a//b";
    QTest::newRow("clean") << "/home/u/a b.mp3" << "/home/u/a b.mp3";
}

void TestQUiCommonInterface::normalizesRevealPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(QUiCommonInterface::normalizeRevealPath(path), expected);
}

void TestQUiCommonInterface::revealsInTheFileManager()
{
    const QString folder = m_dir.path() + "/My Music";
    // The file name holds shell syntax, yet the record must hold exactly the folder as one
    // argument, so nothing of the name reaches a shell.
    QVERIFY(writeFile(folder + "/song; rm -rf ~.mp3", "x"));
    const QByteArray doubled = (m_dir.path() + "/My Music//song; rm -rf ~.mp3").toUtf8();
    QUiCommonInterface::showFileInFolder(doubled.constData());
    const auto recorded = [this] {
        QFile record(m_openRecord);
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    };
    // Polled because the fake xdg-open runs as a separate process.
    QTRY_COMPARE(recorded(), folder + "\n");
}

void TestQUiCommonInterface::clearsAFolder()
{
    QTemporaryDir dir;
    QString root = dir.path() + "/Capture";
    QVERIFY(writeFile(root + "/a.wav", "1"));
    QVERIFY(writeFile(root + "/.hidden", "2"));
    QVERIFY(writeFile(root + "/sub/deeper/b.wav", "3"));
    QVERIFY(writeFile(root + "/sub/.h/c", "4"));
    // With false, the folder stays and is emptied, hidden files and nested folders included; with
    // true, the folder itself is removed as well.
    QUiCommonInterface::clearFolder(root, false);
    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    QVERIFY(writeFile(root + "/sub/x", "5"));
    QUiCommonInterface::clearFolder(root, true);
    QVERIFY(!QFileInfo::exists(root));

    // A missing folder is no error.
    QUiCommonInterface::clearFolder(root, true);
}

void TestQUiCommonInterface::clearFolderNeverFollowsLinks()
{
    QTemporaryDir dir;
    const QString precious = dir.path() + "/precious";
    QVERIFY(writeFile(precious + "/keep.txt", "keep"));
    QString root = dir.path() + "/Capture";
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QFile::link(precious, root + "/link-to-folder"));
    QVERIFY(QFile::link(precious + "/keep.txt", root + "/link-to-file"));
    QVERIFY(QFile::link(dir.path() + "/gone", root + "/dangling"));
    // The links to a folder, to a file and to nothing are removed as links, while the files they
    // point at stay.
    QUiCommonInterface::clearFolder(root, true);
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFile::exists(precious + "/keep.txt"));

    // The folder itself being a link: nothing behind it is touched.
    QString linked = dir.path() + "/linked-capture";
    QVERIFY(QFile::link(precious, linked));
    QUiCommonInterface::clearFolder(linked, true);
    QVERIFY(QFile::exists(precious + "/keep.txt"));
}

void TestQUiCommonInterface::clocks()
{
    const qint64 first = QUiCommonInterface::getSystemTime();
    // Sleep and getSystemTime share a unit, so sleeping 20000 shows as at least 20000 between the
    // two readings.
    QUiCommonInterface::Sleep(20000);
    const qint64 second = QUiCommonInterface::getSystemTime();
    QVERIFY(second - first >= 20000);
    const qint64 wall = QUiCommonInterface::getDateTime();
    // getDateTime divided by 1000 is compared with milliseconds since the epoch, so it counts in
    // microseconds.
    QVERIFY(qAbs(wall / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);
    QUiCommonInterface::Sleep(-5); // returns at once
    quint64 total = 7;
    quint64 free = 9;
    // getDiskSpace answers false here and leaves both outputs at the values 7 and 9 that were set
    // before the call.
    QVERIFY(!QUiCommonInterface::getDiskSpace(m_dir.path(), total, free));
    QCOMPARE(total, 7u);
    QCOMPARE(free, 9u);
}

void TestQUiCommonInterface::systemVersionText_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("expected");
    // The kernel release is cut to major.minor.patch, so '6.1.0-18-amd64' shows as 6.1.0 and '6'
    // as 6.0.0. With no kernel release, the text is the fallback alone, even when a distribution
    // is known.
    QTest::newRow("both") << "Debian GNU/Linux 12 (bookworm)" << "6.1.0-18-amd64"
                          << "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)";
    QTest::newRow("kernel only") << "" << "5.10.3" << "Linux 5.10.3";
    QTest::newRow("short release") << "" << "6" << "Linux 6.0.0";
    QTest::newRow("nothing readable") << "Debian" << "" << "Unkown";
}

void TestQUiCommonInterface::systemVersionText()
{
    QFETCH(QString, distribution);
    QFETCH(QString, kernel);
    QFETCH(QString, expected);
    platform::SystemInfoSnapshot info;
    info.distribution = distribution;
    info.kernelRelease = kernel;
    // Fills the snapshot's version numbers from the row's kernel text.
    platform::SystemInfo::parseRelease(kernel, info.major, info.minor, info.patch);
    platform::SystemInfo::setForTesting(&info);
    const QString text = QUiCommonInterface::SystemVersionInfo();
    // Cleared before QCOMPARE, which returns on failure, so the injected snapshot never carries
    // over into later rows.
    platform::SystemInfo::setForTesting(nullptr);
    QCOMPARE(text, expected);
    // The running system always says something.
    QVERIFY(QUiCommonInterface::SystemVersionInfo().contains("Linux"));
}

void TestQUiCommonInterface::stayOnTop()
{
    QWidget window;
    window.show();
    // Changing a QWidget's window flags hides it, so the test also checks that the window is still
    // visible after each call.
    QUiCommonInterface::setWindowTopHint(window, true);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QUiCommonInterface::setWindowTopHint(window, false);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestQUiCommonInterface)
#include "tst_QUiCommonInterface.moc"
