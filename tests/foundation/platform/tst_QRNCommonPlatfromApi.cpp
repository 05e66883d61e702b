/*
 * Tests QRNCommonPlatfromApi's login-item switch and its overlay-window helpers. initTestCase
 * points HOME at a temporary folder and builds fake application bundles there. setAutoStartApp
 * therefore writes desktop entries into that folder's .config/autostart, and the tests read them
 * back through LoginItems. The tests share that folder and the Tool.app bundle, so each test
 * removes the entries it made and rebuilds anything it deletes. The last test checks the window
 * flags and palette colours that the overlay helpers set on a shown QWidget.
 */
#include "foundation/platform/QRNCommonPlatfromApi.h"
#include "platform/bundles/Bundle.h"
#include "platform/login-items/LoginItems.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QWidget>
#include <QWindow>

using fixtures::makeBundle;
using fixtures::writeFile;
using platform::LoginItems;

class TestQRNCommonPlatfromApi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void autostartEntryWrittenAndRemoved();
    void disablingRemovesOnlyOurOwnEntry();
    void ownProgramStartsAtLogin();
    void nothingHappensWithoutTheApplication();
    void overlayWindow();

private:
    QString entryText(const QString& item) const;
    QTemporaryDir m_home;
    QString m_apps;
};

void TestQRNCommonPlatfromApi::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    // Without XDG_CONFIG_HOME, the autostart folder falls back to a path under HOME, as the last
    // check confirms.
    qunsetenv("XDG_CONFIG_HOME");
    m_apps = m_home.path() + "/Applications";
    // The two sibling bundles have paths beginning with Tool.app, to show that acting on one entry
    // does not catch the others. The last argument is the executable name that appears in Exec.
    QVERIFY(!makeBundle(m_apps + "/Tool.app", "com.example.tool", "1.0", "tool").isEmpty());
    QVERIFY(!makeBundle(m_apps + "/Tool.appendix.app", "com.example.other", "1.0", "other").isEmpty());
    QVERIFY(!makeBundle(m_apps + "/Tool.app Helper.app", "com.example.helper", "1.0", "helper").isEmpty());
    QCOMPARE(LoginItems::autostartFolder(), m_home.path() + "/.config/autostart");
}

QString TestQRNCommonPlatfromApi::entryText(const QString& item) const
{
    // Reads the desktop entry that LoginItems names for item, or answers an empty string when no
    // such file exists.
    QFile file(LoginItems::autostartFolder() + "/" + LoginItems::entryFileName(item));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestQRNCommonPlatfromApi::autostartEntryWrittenAndRemoved()
{
    const QString tool = m_apps + "/Tool.app";
    QRNCommonPlatfromApi::setAutoStartApp(tool, true);
    QCOMPARE(LoginItems::items(), QStringList{tool});
    const QString text = entryText(tool);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    // Exec is the bundle's executable under Contents/MacOS, quoted so that a path with spaces
    // stays one argument.
    QVERIFY(text.contains("\nExec=\"" + tool + "/Contents/MacOS/tool\"\n"));
    // Enabling again keeps one entry.
    QRNCommonPlatfromApi::setAutoStartApp(tool + "/", true);
    // The trailing slash names the same bundle, so the entry is rewritten rather than a second
    // file being added.
    QCOMPARE(QDir(LoginItems::autostartFolder()).entryList(QDir::Files).size(), 1);

    QRNCommonPlatfromApi::setAutoStartApp(tool, false);
    QCOMPARE(LoginItems::items(), QStringList());
    QCOMPARE(QDir(LoginItems::autostartFolder()).entryList(QDir::Files), QStringList());
}

void TestQRNCommonPlatfromApi::disablingRemovesOnlyOurOwnEntry()
{
    const QString tool = m_apps + "/Tool.app";
    const QStringList siblings{m_apps + "/Tool.appendix.app", m_apps + "/Tool.app Helper.app"};
    QRNCommonPlatfromApi::setAutoStartApp(tool, true);
    for (const QString& sibling : siblings)
        QRNCommonPlatfromApi::setAutoStartApp(sibling, true);
    // An entry someone else wrote for the same program is theirs.
    const QString foreign = LoginItems::autostartFolder() + "/tool-by-hand.desktop";
    // Its Exec runs the same program, but setAutoStartApp did not write this file, so disabling
    // must leave it.
    QVERIFY(writeFile(foreign, "[Desktop Entry]\nType=Application\nExec=" + tool.toUtf8() + "/Contents/MacOS/tool\n"));

    QRNCommonPlatfromApi::setAutoStartApp(tool, false);
    QStringList expected = siblings;
    // items() is expected to list the two remaining siblings in sorted order.
    expected.sort();
    QCOMPARE(LoginItems::items(), expected);
    QVERIFY(QFile::exists(foreign));
    for (const QString& sibling : siblings)
        QRNCommonPlatfromApi::setAutoStartApp(sibling, false);
    QCOMPARE(LoginItems::items(), QStringList());
    QFile::remove(foreign);
}

void TestQRNCommonPlatfromApi::ownProgramStartsAtLogin()
{
    // The built program: Info.plist at the root, the executable in bin/.
    const QString root = m_home.path() + "/Orvantix Sonavex";
    QVERIFY(writeFile(root + "/Info.plist",
                      fixtures::plist("<dict><key>CFBundleDisplayName</key><string>Orvantix Sonavex</string></dict>")));
    // Marking root as the main bundle makes setAutoStartApp treat it as the running program. Exec
    // becomes applicationFilePath, and Name comes from CFBundleDisplayName.
    platform::Bundle::setMainBundlePath(root);
    QRNCommonPlatfromApi::setAutoStartApp(root, true);
    // Reset before the checks, because a failing QVERIFY returns at once and would otherwise leave
    // the override in place for later tests.
    platform::Bundle::setMainBundlePath(QString());
    const QString text = entryText(root);
    QVERIFY(text.contains("\nName=Orvantix Sonavex\n"));
    QVERIFY(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
    QVERIFY(LoginItems::remove(root));
}

void TestQRNCommonPlatfromApi::nothingHappensWithoutTheApplication()
{
    const QString missing = m_apps + "/Missing.app";
    // There is no bundle at this path, so no entry is written.
    QRNCommonPlatfromApi::setAutoStartApp(missing, true);
    QCOMPARE(LoginItems::items(), QStringList());
    // Disabling an application that no longer exists leaves its entry alone,
    // as the system would.
    const QString tool = m_apps + "/Tool.app";
    QRNCommonPlatfromApi::setAutoStartApp(tool, true);
    QVERIFY(QDir(tool).removeRecursively());
    // The bundle is already gone when disabling, so the entry stays and is still listed.
    QRNCommonPlatfromApi::setAutoStartApp(tool, false);
    QCOMPARE(LoginItems::items(), QStringList{tool});
    QVERIFY(LoginItems::remove(tool));
    // Removes the entry by hand and rebuilds Tool.app so that any later test finds it as before.
    QVERIFY(!makeBundle(tool, "com.example.tool", "1.0", "tool").isEmpty());
}

void TestQRNCommonPlatfromApi::overlayWindow()
{
    // A null widget is accepted, and a widget that was never shown is not shown by the call.
    QRNCommonPlatfromApi::setWindowsIgnoresMouse(nullptr);
    QWidget unshown;
    QRNCommonPlatfromApi::setWindowsIgnoresMouse(&unshown);
    QVERIFY(!unshown.isVisible());

    QWidget overlay;
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    // Sets stay-on-top and transparent-for-input flags on the native window, and puts the
    // translucent colour in the palette's Window role.
    QRNCommonPlatfromApi::setMacTransBackgroundColor(&overlay, QColor(10, 20, 30, 128));
    const Qt::WindowFlags flags = overlay.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
    QCOMPARE(overlay.palette().color(QPalette::Window), QColor(10, 20, 30, 128));
    QVERIFY(overlay.isVisible());
    QRNCommonPlatfromApi::setWindowsIgnoresMouse(&overlay);
    // Called on a window already set up this way, setWindowsIgnoresMouse replaces the Window
    // colour with red.
    QCOMPARE(overlay.palette().color(QPalette::Window), QColor(Qt::red));
}

QTEST_MAIN(TestQRNCommonPlatfromApi)
#include "tst_QRNCommonPlatfromApi.moc"
