/*
 * Checks that the capture backend lists its own device beside the system's devices only while the
 * server started by this installation runs. The backend wraps an in-memory system backend holding
 * one output device. A fixed process table and a temporary plug-in folder are installed
 * process-wide, and a scope guard removes both. A sleep process is started and its id and start
 * time written to the pid file in the plug-in folder, so serverRunning, the device list and the
 * defaults follow whether that file matches a live process.
 */
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/process-list/FixedProcessTable.h"

#include "common/CaptureDriver.h"

#include <QtTest>

#include <unistd.h>

using namespace platform;

class tst_CaptureDeviceBackend : public QObject
{
    Q_OBJECT

private slots:
    void deviceFollowsOurServer_data();
    void deviceFollowsOurServer();
};

void tst_CaptureDeviceBackend::deviceFollowsOurServer_data()
{
    // What the installation's pid file holds: %1 is a process id, %2 its start time.
    QTest::addColumn<QString>("pidFile");
    QTest::addColumn<bool>("serverRuns"); // the id is of a process that still runs
    QTest::addColumn<bool>("listed");
    QTest::newRow("nothing installed") << QString() << true << false;
    QTest::newRow("the installed server runs") << "%1 %2\n" << true << true;
    QTest::newRow("the installed server ended") << "%1 %2\n" << false << false;
    // A start time with a 1 in front no longer matches the running process, as when its id names
    // another process.
    QTest::newRow("its id now names another process") << "%1 1%2\n" << true << false;
    // An id without a start time is not accepted.
    QTest::newRow("an id alone, as an older installation wrote it") << "%1\n" << true << false;
    QTest::newRow("not a number") << "server 12\n" << true << false;
}

// Only the server that our installation started counts: a same-named process of this user
// (a test's, another session's) is not the device this installation provides.
void tst_CaptureDeviceBackend::deviceFollowsOurServer()
{
    QFETCH(QString, pidFile);
    QFETCH(bool, serverRuns);
    QFETCH(bool, listed);

    InMemoryAudioDeviceBackend system;
    AudioDevice speakers;
    speakers.id = 1;
    speakers.name = "Speakers";
    speakers.outputStreams = 2;
    system.addDevice(speakers);
    system.putDefaultDevice(AudioDirection::Output, 1);
    const qint64 us = qint64(getuid());
    FixedProcessTable processes;
    // The table holds same-named processes of another user (41) and of this user (42); neither is
    // the one the pid file names, so a name match alone must not list the device.
    processes.setProcesses({ProcessInfo{41, QStringLiteral("aurivox-server"), QString(), us + 1},
                            ProcessInfo{42, QStringLiteral("aurivox-server"), QString(), us}});
    ProcessTable::install(&processes);
    QTemporaryDir plugins;
    AudioPlugInFolder::setPath(plugins.path());
    auto restore = qScopeGuard([] {
        ProcessTable::install(nullptr);
        AudioPlugInFolder::setPath(QString());
    });

    QProcess server;
    server.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(server.waitForStarted());
    // LaunchedProcess::of records the pid and start time of the started process, which the rows
    // format into %1 and %2.
    const LaunchedProcess launched = LaunchedProcess::of(server.processId());
    QVERIFY(!launched.isEmpty());
    // Killing before the file is written leaves an id of a process that has ended.
    if (!serverRuns) {
        server.kill();
        QVERIFY(server.waitForFinished());
    }
    if (!pidFile.isNull()) {
        QFile file(plugins.filePath(QStringLiteral(".aurivox-server.pid")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pidFile.arg(launched.pid()).arg(launched.startTime()).toUtf8());
    }

    CaptureDeviceBackend backend(&system);
    auto names = [&backend] {
        QVector<AudioDevice> devices;
        backend.devices(devices);
        QList<QByteArray> list;
        for (const AudioDevice &device : devices)
            list << device.name;
        return list;
    };
    // When listed, the device follows the system's and can become the output default but never the
    // input one. Otherwise setting it fails and device 1 stays the output default.
    QCOMPARE(CaptureDeviceBackend::serverRunning(), listed);
    QCOMPARE(names(), listed ? (QList<QByteArray>{"Speakers", "Aurivox"}) : QList<QByteArray>{"Speakers"});
    QCOMPARE(backend.setDefaultDevice(AudioDirection::Output, CaptureDeviceBackend::DeviceId), listed);
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Input, CaptureDeviceBackend::DeviceId));
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), listed ? CaptureDeviceBackend::DeviceId : 1u);
    if (!listed)
        return;

    // The server gone, the device is gone and the system's default shows again.
    server.kill();
    // No call moves the default: once the server has ended, it reads as device 1 again.
    QVERIFY(server.waitForFinished());
    QVERIFY(!CaptureDeviceBackend::serverRunning());
    QCOMPARE(names(), QList<QByteArray>{"Speakers"});
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 1u);

    // Back again, a system device made the default replaces ours.
    QVERIFY(adoptCaptureServer(plugins.path(), LaunchedProcess::of(::getpid())));
    QVERIFY(backend.setDefaultDevice(AudioDirection::Output, CaptureDeviceBackend::DeviceId));
    // Choosing system device 1 afterwards takes the output default from ours.
    QVERIFY(backend.setDefaultDevice(AudioDirection::Output, 1));
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 1u);
}

QTEST_GUILESS_MAIN(tst_CaptureDeviceBackend)
#include "tst_CaptureDeviceBackend.moc"
