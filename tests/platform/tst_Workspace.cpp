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
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void locatesBundlesByIdentifier();
    void opensAndTerminatesABundle();
    void revealRefusesMissingFolders();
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

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
