#include "platform/workspace/Workspace.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using fixtures::makeBundle;
using platform::Workspace;

namespace {
// 'Z' for a process that ended but was not yet collected, 0 once it is gone.
char processState(qint64 pid)
{
    return fixtures::procState(QString("/proc/%1/stat").arg(pid));
}
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void locatesBundlesByIdentifier();
    void opensAndTerminatesABundle();
    void revealRefusesMissingFolders();
    void findsApplicationsByBundleName();
    void readsBundleIcons_data();
    void readsBundleIcons();
};

void TestWorkspace::locatesBundlesByIdentifier()
{
    QTemporaryDir dir;
    QVERIFY(!makeBundle(dir.path() + "/apps/Player.app", "com.example.player", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/Suite/Editor.app", "com.example.editor", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/a/b/Deep.app", "com.example.deep", "1").isEmpty());
    Workspace::setApplicationFolders({dir.path() + "/none", dir.path() + "/apps"});
    QCOMPARE(Workspace::locateApplication("com.example.player"), dir.path() + "/apps/Player.app");
    QCOMPARE(Workspace::locateApplication("com.example.editor"), dir.path() + "/apps/Suite/Editor.app");
    QCOMPARE(Workspace::locateApplication("com.example.deep"), QString());
    QCOMPARE(Workspace::locateApplication("com.example.PLAYER"), QString());
    QCOMPARE(Workspace::locateApplication(QString()), QString());
    QCOMPARE(Workspace::bundleIdentifierOfExecutable(dir.path() + "/apps/Player.app/Contents/MacOS/player"),
             QString("com.example.player"));
    QCOMPARE(Workspace::bundleIdentifierOfExecutable(dir.path() + "/apps/Player.app/player"), QString());
}

void TestWorkspace::opensAndTerminatesABundle()
{
    QTemporaryDir dir;
    // A real program inside the bundle, so the kernel names it as the
    // process's executable.
    const QString bundle = makeBundle(dir.path() + "/Sleeper.app", "com.example.sleeper", "1", "sleeper");
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
    QVERIFY(QFile::copy("/bin/sleep", bundle + "/Contents/MacOS/sleeper"));
    qint64 pid = 0;
    QVERIFY(Workspace::openApplication(bundle, {"30"}, &pid));
    QVERIFY(pid > 0);
    // A loaded machine can take seconds to start a program.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget(),
                              bundle + "/Contents/MacOS/sleeper", 30000);
    QCOMPARE(Workspace::terminateApplications("com.example.other"), 0);
    QCOMPARE(Workspace::terminateApplications("com.example.sleeper"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(processState(pid) == 0 || processState(pid) == 'Z', 30000);

    QVERIFY(!Workspace::openApplication(dir.path() + "/Missing.app"));
    const QString noProgram = makeBundle(dir.path() + "/NoProgram.app", "com.example.none", "1");
    QVERIFY(!Workspace::openApplication(noProgram));
}

void TestWorkspace::revealRefusesMissingFolders()
{
    QVERIFY(!Workspace::revealFile(QString()));
    QVERIFY(!Workspace::revealFile("/no/such/folder/file.txt"));
}

void TestWorkspace::findsApplicationsByBundleName()
{
    QTemporaryDir dir;
    QVERIFY(!makeBundle(dir.path() + "/apps/Deezer.app", "com.example.deezer", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/Suite/Editor.app", "com.example.editor", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/a/b/Deep.app", "com.example.deep", "1").isEmpty());
    QVERIFY(QDir().mkpath(dir.path() + "/elsewhere/Linked.app"));
    QVERIFY(QFile::link(dir.path() + "/elsewhere", dir.path() + "/apps/link"));
    Workspace::setApplicationFolders({dir.path() + "/none", dir.path() + "/apps"});
    QCOMPARE(Workspace::fullPathForApplication("Deezer.app"), dir.path() + "/apps/Deezer.app");
    QCOMPARE(Workspace::fullPathForApplication("DEEZER.app"), dir.path() + "/apps/Deezer.app");
    QCOMPARE(Workspace::fullPathForApplication("editor.APP"), dir.path() + "/apps/Suite/Editor.app");
    QCOMPARE(Workspace::fullPathForApplication("Deep.app"), QString());
    QCOMPARE(Workspace::fullPathForApplication("Linked.app"), QString());
    QCOMPARE(Workspace::fullPathForApplication("Deezer"), QString());
    QCOMPARE(Workspace::fullPathForApplication("  "), QString());
    QCOMPARE(Workspace::fullPathForApplication(QString()), QString());
}

void TestWorkspace::readsBundleIcons_data()
{
    QTest::addColumn<QString>("iconEntry"); // CFBundleIconFile
    QTest::addColumn<QString>("file");      // the picture written in Contents/Resources
    QTest::addColumn<bool>("found");
    QTest::newRow("named with extension") << "AppIcon.png" << "AppIcon.png" << true;
    QTest::newRow("named without extension") << "AppIcon" << "AppIcon.png" << true;
    QTest::newRow("other format") << "Icon.bmp" << "Icon.bmp" << true;
    QTest::newRow("no entry") << QString() << "AppIcon.png" << false;
    QTest::newRow("missing picture") << "Gone.png" << "AppIcon.png" << false;
    QTest::newRow("out of the bundle") << "../../../outside.png" << "AppIcon.png" << false;
    QTest::newRow("not a picture") << "notes.txt" << "notes.txt" << false;
}

void TestWorkspace::readsBundleIcons()
{
    QFETCH(QString, iconEntry);
    QFETCH(QString, file);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.path() + "/Player.app", "com.example.player", "1", QString(), iconEntry);
    QVERIFY(!bundle.isEmpty());
    if (file.endsWith(".txt")) {
        QVERIFY(fixtures::writeFile(bundle + "/Contents/Resources/" + file, "not a picture"));
    } else {
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(QDir().mkpath(bundle + "/Contents/Resources"));
        QVERIFY(picture.save(bundle + "/Contents/Resources/" + file));
    }
    QVERIFY(QImage(64, 32, QImage::Format_RGB32).save(dir.path() + "/outside.png"));
    const QImage icon = Workspace::iconForFile(bundle);
    QCOMPARE(!icon.isNull(), found);
    if (found) {
        QCOMPARE(icon.size(), QSize(64, 32));
        QCOMPARE(QColor(icon.pixel(10, 10)), QColor(Qt::red));
    }
    QVERIFY(Workspace::iconForFile(dir.path() + "/None.app").isNull());
    QVERIFY(Workspace::iconForFile(QString()).isNull());
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
