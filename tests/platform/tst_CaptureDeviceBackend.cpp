#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/process-list/FixedProcessTable.h"

#include <QtTest>

#include <unistd.h>

using namespace platform;

class tst_CaptureDeviceBackend : public QObject
{
    Q_OBJECT

private slots:
    void deviceFollowsItsServer();
};

void tst_CaptureDeviceBackend::deviceFollowsItsServer()
{
    InMemoryAudioDeviceBackend system;
    AudioDevice speakers;
    speakers.id = 1;
    speakers.name = "Speakers";
    speakers.outputStreams = 2;
    system.addDevice(speakers);
    system.putDefaultDevice(AudioDirection::Output, 1);
    FixedProcessTable processes;
    ProcessTable::install(&processes);
    CaptureDeviceBackend backend(&system);

    auto names = [&backend] {
        QVector<AudioDevice> devices;
        backend.devices(devices);
        QList<QByteArray> list;
        for (const AudioDevice &device : devices)
            list << device.name;
        return list;
    };
    QCOMPARE(names(), QList<QByteArray>{"Speakers"});
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Output, CaptureDeviceBackend::DeviceId));

    // Another user's server serves that user's desktop: no device of ours.
    const qint64 own = qint64(::geteuid());
    processes.setProcesses({ProcessInfo{41, AudioPlugInFolder::daemonName(), QString(), own + 1}});
    QCOMPARE(names(), QList<QByteArray>{"Speakers"});

    processes.setProcesses({ProcessInfo{41, AudioPlugInFolder::daemonName(), QString(), own + 1},
                            ProcessInfo{42, AudioPlugInFolder::daemonName(), QString(), own}});
    QCOMPARE(names(), (QList<QByteArray>{"Speakers", "Aurivox"}));
    QVERIFY(backend.setDefaultDevice(AudioDirection::Output, CaptureDeviceBackend::DeviceId));
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), CaptureDeviceBackend::DeviceId);
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Input, CaptureDeviceBackend::DeviceId));

    // The server gone, the device is gone and the system's default shows again.
    processes.setProcesses({});
    QCOMPARE(names(), QList<QByteArray>{"Speakers"});
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 1u);

    processes.setProcesses({ProcessInfo{43, AudioPlugInFolder::daemonName(), QString(), own}});
    QVERIFY(backend.setDefaultDevice(AudioDirection::Output, 1));
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 1u);
    ProcessTable::install(nullptr);
}

QTEST_GUILESS_MAIN(tst_CaptureDeviceBackend)
#include "tst_CaptureDeviceBackend.moc"
