/*
 * Drives QAppCommonUtils::installAudioDriverWithPath against a temporary package, a temporary
 * plug-in folder and an in-memory device list, with the shell script kFakeElevation set as the
 * elevation program. Each install row sets the carried and installed versions, whether the device
 * exists, whether the elevation program exists, and a plan of the script's exit statuses and
 * server starts. The test then compares the installer's log, the number of script runs, and the
 * first run's working folder and arguments. The fake's runs leave count, callN and servers files
 * in the fakes folder, plus a server pid file in the plug-in folder. pluginFolderRights checks
 * when the plug-in folder needs administrator rights.
 */
#include "capture/client/MMiTunesController.h"
#include "capture/utils/QAppCommonUtils.h"
#include "foundation/log/MMLog.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/privileged-launcher/PrivilegedTask.h"
#include "platform/workspace/LaunchedProcess.h"

#include "common/CaptureDriver.h"

#include <QtTest>
#include <unistd.h>

namespace {

// Makes missing parent folders first. With executable set, the owner may run the file, which the
// fake elevation script needs.
void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

void writePackage(const QString &path, const QString &version)
{
    // Only CFBundleVersion is written, and that is the version the rows compare.
    writeFile(path + QStringLiteral("/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "    <key>CFBundleVersion</key>\n    <string>" + version.toUtf8() + "</string>\n"
              "</dict>\n</plist>\n");
}

// Stands in for the password dialog and the program it starts: records where and with what it
// was called and ends with the status the plan gives for that call; when the plan says so, it
// starts a new "server" first and records it in the plug-in folder (its last argument) as the
// install script does.
const QByteArray kFakeElevation = R"SH(#!/bin/sh
here=$(dirname "$0")
n=$(( $(cat "$here/count" 2>/dev/null || echo 0) + 1 ))
echo $n > "$here/count"
{ pwd; for argument in "$@"; do printf '%s\n' "$argument"; done; } > "$here/call$n"
for plugins in "$@"; do :; done
set -- $(sed -n "${n}p" "$here/plan")
if [ "${2:-0}" = 1 ]; then
    mkdir -p "$plugins"
    sleep 600 </dev/null >/dev/null 2>&1 &
    echo $! >> "$here/servers"
    echo "$! $(cut -d' ' -f22 /proc/$!/stat)" > "$plugins/.aurivox-server.pid"
fi
exit ${1:-0}
)SH";

// Ends every "server" the fake started, and only those processes.
void stopServers(const QString &list)
{
    // A missing list means the fake never started a server. Each non-empty line holds one pid.
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            platform::LaunchedProcess::of(line.toLongLong()).terminate();
}

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Strips the bracketed time stamp the log puts before each line and drops the build line, so
    // rows compare only the installer's messages.
    const QRegularExpression header(QStringLiteral("^\\[\\d+-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\] "));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString text = line;
        text.remove(header);
        if (!text.startsWith(QLatin1String("[CC]Build:")))
            lines << text;
    }
    return lines;
}

} // namespace

class tst_DriverInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void install_data();
    void install();
    void pluginFolderRights();

private:
    // Installed as the device backend for every row. install() clears it and adds Aurivox only
    // where the row says it is present.
    platform::InMemoryAudioDeviceBackend m_devices;
    // Holds one log file per row, named after the row's data tag.
    QTemporaryDir m_logs;
};

void tst_DriverInstaller::initTestCase()
{
    platform::AudioDeviceBackend::install(&m_devices);
    // Always makes the install go through the elevation program each row sets, even though the
    // temporary plug-in folder is writable.
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Always);
    MMLogEnable(1);
}

void tst_DriverInstaller::cleanupTestCase()
{
    MMLogClose();
    platform::AudioDeviceBackend::install(nullptr);
    // Restores automatic elevation, the default program and the default plug-in folder for
    // whatever runs later in the process.
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Automatic);
    platform::PrivilegedTask::setElevationProgram(QString());
    platform::AudioPlugInFolder::setPath(QString());
}

void tst_DriverInstaller::install_data()
{
    QTest::addColumn<QString>("carried");   // version of the carried package; empty: none
    QTest::addColumn<QString>("installed"); // version of the installed one; empty: none
    QTest::addColumn<bool>("present");      // the device "Aurivox" exists
    QTest::addColumn<bool>("launchable");   // the password dialog can be shown
    // Each run of the script: its exit status, and 1 when it starts a new server.
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<bool>("serverBefore"); // the installation's server runs before
    QTest::addColumn<QStringList>("log");   // %OLD%, %NEW%: the server before and after
    // How many times the fake script ran, read from its count file; 0 when it never ran.
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("soundServer"); // a sound server answered when the list was made

    // The rows fill the first field with %OLD% or 0, and the second with 0 or 1.
    const QString pid = QStringLiteral("[CC]coreaudiod PID is: %1 (%2)");
    const QString start = QStringLiteral("[CC]Start install the driver");
    const QString success = QStringLiteral("[CC]Install driver successfully! (%NEW%)");

    // Same version with the device present: nothing runs and nothing is logged.
    QTest::newRow("up to date and present") << "2.1.0" << "2.1.0" << true << true << QStringList{}
        << true << QStringList{} << 0 << true;
    // One run that starts a server succeeds, and the success line carries the new daemon pid.
    QTest::newRow("same version, device missing") << "2.1.0" << "2.1.0" << false << true << QStringList{"0 1"}
        << true << QStringList{pid.arg("%OLD%").arg(0), start, success} << 1 << true;
    QTest::newRow("installed version differs in the bug-fix number") << "2.1.1" << "2.1.0.7" << true << true
        << QStringList{"0 1"} << true << QStringList{pid.arg("%OLD%").arg(1), start, success} << 1 << true;
    QTest::newRow("versions equal in their first three parts") << "2.1.0.1" << "2.1" << true << true
        << QStringList{} << true << QStringList{} << 0 << true;
    // With no server before, the pid line shows 0 instead of %OLD%.
    QTest::newRow("nothing installed, no daemon before") << "2.1.0" << "" << false << true << QStringList{"0 1"}
        << false << QStringList{pid.arg(0).arg(0), start, success} << 1 << true;
    // A missing package is logged only while the device is missing too; the next row shows that
    // with the device present nothing is logged.
    QTest::newRow("carried package missing, device missing") << "" << "2.1.0" << false << true << QStringList{}
        << true << QStringList{"[CC]No driver to install: %PACKAGE% is missing"} << 0 << true;
    QTest::newRow("carried package missing, device present") << "" << "" << true << true << QStringList{}
        << true << QStringList{} << 0 << true;
    // Each failed run logs its exit status 3 after <<, and the third run succeeds.
    QTest::newRow("script fails twice, then succeeds") << "2.1.0" << "" << false << true
        << QStringList{"3", "3", "0 1"} << true
        << QStringList{pid.arg("%OLD%").arg(0), start, "[CC]Install driver failure*** <<(3)",
                       "[CC]Install driver failure*** <<(3)", success} << 3 << true;
    // A run with status 0 that starts no server logs "Installing driver...", and another run
    // follows.
    QTest::newRow("daemon restarts only after the second run") << "2.1.0" << "" << false << true
        << QStringList{"0", "0 1"} << true
        << QStringList{pid.arg("%OLD%").arg(0), start, "[CC]Installing driver...", success} << 2 << true;
    // A dismissed dialog is logged as a failure with a status after >> and then as cancelled; no
    // further run follows.
    QTest::newRow("user cancels the password dialog") << "2.1.0" << "" << false << true
        << QStringList{QString::number(platform::PrivilegedTask::StatusDismissed)} << true
        << QStringList{pid.arg("%OLD%").arg(0), start, "[CC]Install driver failure*** >>(126)",
                       "[CC]Install driver cancelled"} << 1 << true;
    // With the elevation program missing, ten start failures are logged and the script never runs,
    // so runs is 0.
    QStringList launchFailures{pid.arg("%OLD%").arg(0), start};
    for (int i = 0; i < 10; ++i)
        launchFailures << QStringLiteral("[CC]Install driver failure*** >>(%1)").arg(platform::PrivilegedTask::StartFailed);
    QTest::newRow("password dialog cannot be shown") << "2.1.0" << "" << false << false << QStringList{}
        << true << launchFailures << 0 << true;
    // No sound server: the server the script starts ends at once, so the daemon never changes;
    // once that is known no further run can help. The device list itself reads fine, as the
    // program's own list without a sound server does.
    QTest::newRow("no sound server") << "2.1.0" << "" << false << true << QStringList{"0", "0", "0"} << false
        << QStringList{pid.arg(0).arg(0), start, "[CC]Installing driver...", "[CC]No sound server: the driver install stops"}
        << 1 << false;
}

void tst_DriverInstaller::install()
{
    QFETCH(QString, carried);
    QFETCH(QString, installed);
    QFETCH(bool, present);
    QFETCH(bool, launchable);
    QFETCH(QStringList, plan);
    QFETCH(bool, serverBefore);
    QFETCH(QStringList, log);
    QFETCH(int, runs);
    QFETCH(bool, soundServer);

    // Paths with blanks: they must reach the script as single arguments.
    QTemporaryDir root;
    const QString resources = root.filePath(QStringLiteral("Orvantix Sonavex/Resources"));
    const QString package = resources + QStringLiteral("/driver/Aurivox.driver");
    const QString plugins = root.filePath(QStringLiteral("Plug-Ins/HAL"));
    const QString fakes = root.filePath(QStringLiteral("fakes"));
    if (!carried.isEmpty()) {
        writePackage(package, carried);
        // The fake never runs install.sh; it only has to exist so it can be passed on as an
        // argument.
        writeFile(resources + QStringLiteral("/driver/install.sh"), "exit 0\n");
    }
    if (!installed.isEmpty())
        writePackage(plugins + QStringLiteral("/Aurivox.driver"), installed);
    platform::AudioPlugInFolder::setPath(plugins);
    writeFile(fakes + QStringLiteral("/elevate"), kFakeElevation, true);
    // Line n of the plan drives the fake's n-th run: the first field is the exit status, and a
    // second field of 1 starts a server. Runs past the plan's end exit 0.
    writeFile(fakes + QStringLiteral("/plan"), plan.join(QLatin1Char('\n')).toUtf8() + '\n');
    // A path to a file that does not exist makes the password dialog impossible to launch.
    platform::PrivilegedTask::setElevationProgram(launchable ? fakes + QStringLiteral("/elevate")
                                                             : fakes + QStringLiteral("/missing"));
    m_devices.clear();
    // Tells the in-memory list whether a sound server answered, which only the "no sound server"
    // row turns off.
    m_devices.setSoundServerAnswered(soundServer);
    if (present) {
        platform::AudioDevice device;
        device.id = 7;
        device.name = "Aurivox";
        device.outputStreams = 1;
        m_devices.addDevice(device);
    }
    QProcess before;
    platform::LaunchedProcess oldServer;
    if (serverBefore) {
        before.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(before.waitForStarted());
        // A sleeping process is adopted as the installation's server in plugins, so the installer
        // sees a server already running; its pid fills %OLD%.
        oldServer = platform::LaunchedProcess::of(before.processId());
        QVERIFY(adoptCaptureServer(plugins, oldServer));
    }
    // Stops every server the fake started and the one from before, even when a check fails.
    auto stop = qScopeGuard([&] {
        stopServers(fakes + QStringLiteral("/servers"));
        before.kill();
        before.waitForFinished();
    });

    // For example, "up to date and present" gives up_to_date_and_present.txt.
    const QString logName = QStringLiteral("%1.txt").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Closing first makes each row log into its own new file. The log is closed again after the
    // install, before logLines reads it.
    MMLogClose();
    QVERIFY(MMLogInit(m_logs.path().toUtf8().constData(), logName.toUtf8().constData()));
    // The resources folder's path is joined with "//" in places; it is made single first.
    QAppCommonUtils::installAudioDriverWithPath(resources + QStringLiteral("//driver/Aurivox.driver"));
    MMLogClose();

    log.replaceInStrings(QStringLiteral("%PACKAGE%"), package);
    log.replaceInStrings(QStringLiteral("%OLD%"), QString::number(oldServer.pid()));
    // %NEW% is the daemon pid after the install; rows without a success line do not use it.
    log.replaceInStrings(QStringLiteral("%NEW%"), QString::number(MMiTunesController::coreAudioDaemonPid()));
    QCOMPARE(logLines(m_logs.filePath(logName)), log);
    QFile count(fakes + QStringLiteral("/count"));
    // A missing count file means zero runs.
    QCOMPARE(count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toInt() : 0, runs);
    if (runs > 0) {
        QFile call(fakes + QStringLiteral("/call1"));
        QVERIFY(call.open(QIODevice::ReadOnly));
        // The first line is the working folder, with the "//" made single. After it comes each
        // argument on its own line, so a path with blanks must stay on one line.
        const QStringList expected{resources + QStringLiteral("/driver"), QStringLiteral("--keep-cwd"),
                                   QStringLiteral("/bin/sh"), resources + QStringLiteral("/driver/install.sh"),
                                   package, plugins};
        QCOMPARE(QString::fromUtf8(call.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }
}

void tst_DriverInstaller::pluginFolderRights()
{
    QTemporaryDir root;
    platform::AudioPlugInFolder::setPath(root.filePath(QStringLiteral("not/yet/made")));
    // A plug-in folder that does not exist yet must not need administrator rights.
    QVERIFY(!platform::AudioPlugInFolder::needsAdministratorRights());
    QDir(root.path()).mkdir(QStringLiteral("locked"));
    // The parent can be read and entered but not written, so HAL cannot be made inside it.
    QFile::setPermissions(root.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    platform::AudioPlugInFolder::setPath(root.filePath(QStringLiteral("locked/HAL")));
    // root is not held back by these permission bits, so the check runs only for other users.
    if (geteuid() != 0)
        QVERIFY(platform::AudioPlugInFolder::needsAdministratorRights());
    // Write access is given back so that QTemporaryDir can remove the folder.
    QFile::setPermissions(root.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::AudioPlugInFolder::setPath(QString());
    // An empty path restores the default folder, which ends in /Audio/Plug-Ins/HAL.
    QVERIFY(platform::AudioPlugInFolder::path().endsWith(QLatin1String("/Audio/Plug-Ins/HAL")));
}

QTEST_GUILESS_MAIN(tst_DriverInstaller)
#include "tst_DriverInstaller.moc"
