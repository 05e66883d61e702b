#include "capture/client/MMiTunesController.h"
#include "capture/utils/QAppCommonUtils.h"
#include "foundation/log/MMLog.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/privileged-launcher/PrivilegedTask.h"
#include "platform/process-list/ProcessTable.h"

#include <QtTest>
#include <unistd.h>

namespace {

// The audio daemon's process id as the installer reads it, call by call; the last one stays.
class ScriptedProcessTable : public platform::ProcessTable
{
public:
    void setDaemonIds(const QList<qint64> &ids)
    {
        m_ids = ids;
        m_calls = 0;
    }
    bool processes(QVector<platform::ProcessInfo> &out) const override
    {
        out.clear();
        const qint64 id = m_ids.isEmpty() ? 0 : m_ids.value(std::min(m_calls, m_ids.size() - 1));
        ++m_calls;
        out.append(platform::ProcessInfo{1, QStringLiteral("init"), QString()});
        if (id != 0)
            out.append(platform::ProcessInfo{id, platform::AudioPlugInFolder::daemonName(), QString(),
                                                 qint64(::getuid())});
        return true;
    }

private:
    QList<qint64> m_ids;
    mutable int m_calls = 0;
};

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
    writeFile(path + QStringLiteral("/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "    <key>CFBundleVersion</key>\n    <string>" + version.toUtf8() + "</string>\n"
              "</dict>\n</plist>\n");
}

// Stands in for the password dialog and the program it starts: records where and with what it
// was called, and ends with the status the plan gives for that call.
const QByteArray kFakeElevation = R"(#!/bin/sh
here=$(dirname "$0")
n=$(( $(cat "$here/count" 2>/dev/null || echo 0) + 1 ))
echo $n > "$here/count"
{ pwd; for argument in "$@"; do printf '%s\n' "$argument"; done; } > "$here/call$n"
status=$(sed -n "${n}p" "$here/plan")
exit ${status:-0}
)";

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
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
    platform::InMemoryAudioDeviceBackend m_devices;
    ScriptedProcessTable m_processes;
    QTemporaryDir m_logs;
};

void tst_DriverInstaller::initTestCase()
{
    platform::AudioDeviceBackend::install(&m_devices);
    platform::ProcessTable::install(&m_processes);
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Always);
    MMLogEnable(1);
}

void tst_DriverInstaller::cleanupTestCase()
{
    MMLogClose();
    platform::AudioDeviceBackend::install(nullptr);
    platform::ProcessTable::install(nullptr);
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
    QTest::addColumn<QList<int>>("plan");   // exit status of each run of the script
    QTest::addColumn<QList<qint64>>("daemonIds");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("soundServer"); // the device list can be read

    const QString pid = QStringLiteral("[CC]coreaudiod PID is: %1 (%2)");
    const QString start = QStringLiteral("[CC]Start install the driver");
    const QString success = QStringLiteral("[CC]Install driver successfully! (%1)");

    QTest::newRow("up to date and present") << "2.1.0" << "2.1.0" << true << true << QList<int>{}
        << QList<qint64>{100} << QStringList{} << 0 << true;
    QTest::newRow("same version, device missing") << "2.1.0" << "2.1.0" << false << true << QList<int>{0}
        << QList<qint64>{100, 200} << QStringList{pid.arg(100).arg(0), start, success.arg(200)} << 1 << true;
    QTest::newRow("installed version differs in the bug-fix number") << "2.1.1" << "2.1.0.7" << true << true
        << QList<int>{0} << QList<qint64>{100, 200} << QStringList{pid.arg(100).arg(1), start, success.arg(200)} << 1 << true;
    QTest::newRow("versions equal in their first three parts") << "2.1.0.1" << "2.1" << true << true
        << QList<int>{} << QList<qint64>{100} << QStringList{} << 0 << true;
    QTest::newRow("nothing installed, no daemon before") << "2.1.0" << "" << false << true << QList<int>{0}
        << QList<qint64>{0, 321} << QStringList{pid.arg(0).arg(0), start, success.arg(321)} << 1 << true;
    QTest::newRow("carried package missing, device missing") << "" << "2.1.0" << false << true << QList<int>{}
        << QList<qint64>{100} << QStringList{"[CC]No driver to install: %PACKAGE% is missing"} << 0 << true;
    QTest::newRow("carried package missing, device present") << "" << "" << true << true << QList<int>{}
        << QList<qint64>{100} << QStringList{} << 0 << true;
    QTest::newRow("script fails twice, then succeeds") << "2.1.0" << "" << false << true << QList<int>{3, 3, 0}
        << QList<qint64>{100, 200}
        << QStringList{pid.arg(100).arg(0), start, "[CC]Install driver failure*** <<(3)",
                       "[CC]Install driver failure*** <<(3)", success.arg(200)} << 3 << true;
    QTest::newRow("daemon restarts only after the second run") << "2.1.0" << "" << false << true << QList<int>{0, 0}
        << QList<qint64>{100, 100, 200}
        << QStringList{pid.arg(100).arg(0), start, "[CC]Installing driver...", success.arg(200)} << 2 << true;
    QTest::newRow("user cancels the password dialog") << "2.1.0" << "" << false << true
        << QList<int>{platform::PrivilegedTask::StatusDismissed} << QList<qint64>{100}
        << QStringList{pid.arg(100).arg(0), start, "[CC]Install driver failure*** >>(126)",
                       "[CC]Install driver cancelled"} << 1 << true;
    QStringList launchFailures{pid.arg(100).arg(0), start};
    for (int i = 0; i < 10; ++i)
        launchFailures << QStringLiteral("[CC]Install driver failure*** >>(%1)").arg(platform::PrivilegedTask::StartFailed);
    QTest::newRow("password dialog cannot be shown") << "2.1.0" << "" << false << false << QList<int>{}
        << QList<qint64>{100} << launchFailures << 0 << true;
    // No sound server: the server the script starts ends at once, so the daemon never changes;
    // once that is known no further run can help.
    QTest::newRow("no sound server") << "2.1.0" << "" << false << true << QList<int>{0, 0, 0} << QList<qint64>{0}
        << QStringList{pid.arg(0).arg(0), start, "[CC]Installing driver...", "[CC]No sound server: the driver install stops"}
        << 1 << false;
}

void tst_DriverInstaller::install()
{
    QFETCH(QString, carried);
    QFETCH(QString, installed);
    QFETCH(bool, present);
    QFETCH(bool, launchable);
    QFETCH(QList<int>, plan);
    QFETCH(QList<qint64>, daemonIds);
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
        writeFile(resources + QStringLiteral("/driver/install.sh"), "exit 0\n");
    }
    if (!installed.isEmpty())
        writePackage(plugins + QStringLiteral("/Aurivox.driver"), installed);
    platform::AudioPlugInFolder::setPath(plugins);
    writeFile(fakes + QStringLiteral("/elevate"), kFakeElevation, true);
    QStringList planLines;
    for (int status : plan)
        planLines << QString::number(status);
    writeFile(fakes + QStringLiteral("/plan"), planLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    platform::PrivilegedTask::setElevationProgram(launchable ? fakes + QStringLiteral("/elevate")
                                                             : fakes + QStringLiteral("/missing"));
    m_devices.clear();
    m_devices.setListFailing(!soundServer);
    if (present) {
        platform::AudioDevice device;
        device.id = 7;
        device.name = "Aurivox";
        device.outputStreams = 1;
        m_devices.addDevice(device);
    }
    m_processes.setDaemonIds(daemonIds);

    const QString logName = QStringLiteral("%1.txt").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    MMLogClose();
    QVERIFY(MMLogInit(m_logs.path().toUtf8().constData(), logName.toUtf8().constData()));
    // The resources folder's path is joined with "//" in places; it is made single first.
    QAppCommonUtils::installAudioDriverWithPath(resources + QStringLiteral("//driver/Aurivox.driver"));
    MMLogClose();

    log.replaceInStrings(QStringLiteral("%PACKAGE%"), package);
    QCOMPARE(logLines(m_logs.filePath(logName)), log);
    QFile count(fakes + QStringLiteral("/count"));
    QCOMPARE(count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toInt() : 0, runs);
    if (runs > 0) {
        QFile call(fakes + QStringLiteral("/call1"));
        QVERIFY(call.open(QIODevice::ReadOnly));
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
    QVERIFY(!platform::AudioPlugInFolder::needsAdministratorRights());
    QDir(root.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(root.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    platform::AudioPlugInFolder::setPath(root.filePath(QStringLiteral("locked/HAL")));
    if (geteuid() != 0)
        QVERIFY(platform::AudioPlugInFolder::needsAdministratorRights());
    QFile::setPermissions(root.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::AudioPlugInFolder::setPath(QString());
    QVERIFY(platform::AudioPlugInFolder::path().endsWith(QLatin1String("/Audio/Plug-Ins/HAL")));
    QCOMPARE(platform::AudioPlugInFolder::daemonName(), QStringLiteral("aurivox-server"));
}

QTEST_GUILESS_MAIN(tst_DriverInstaller)
#include "tst_DriverInstaller.moc"
