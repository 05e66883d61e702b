/*
 * Exercises the audio device backend through its in-memory form. It covers swapping the
 * process-wide current backend with install, keeping per-direction defaults consistent with the
 * device list, and reading and writing volume and mute per direction. Switches on the in-memory
 * backend make listing, setting defaults and property access fail on demand, so each failure
 * answer can be checked too.
 */
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QtTest>

using platform::AudioDevice;
using platform::AudioDeviceBackend;
using platform::AudioDirection;
using platform::InMemoryAudioDeviceBackend;

class TestAudioDeviceBackend : public QObject {
    Q_OBJECT
private slots:
    void defaultBackendIsEmpty();
    void defaultsFollowTheDevices();
    void levelsPerDirection();
};

void TestAudioDeviceBackend::defaultBackendIsEmpty()
{
    QVector<AudioDevice> list;
    // With nothing installed, current() lists successfully but finds no devices and reports 0 as
    // the output default.
    QVERIFY(AudioDeviceBackend::current().devices(list));
    QVERIFY(list.isEmpty());
    QCOMPARE(AudioDeviceBackend::current().defaultDevice(AudioDirection::Output), 0u);

    InMemoryAudioDeviceBackend fake;
    fake.addDevice({7, "Speakers", "spk", 0, 1, true});
    // install returns the backend it replaced, so installing previous again hands back the fake
    // and restores the empty listing.
    AudioDeviceBackend* previous = AudioDeviceBackend::install(&fake);
    QVERIFY(AudioDeviceBackend::current().devices(list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(AudioDeviceBackend::install(previous), &fake);
    QVERIFY(AudioDeviceBackend::current().devices(list));
    QVERIFY(list.isEmpty());
}

void TestAudioDeviceBackend::defaultsFollowTheDevices()
{
    InMemoryAudioDeviceBackend backend;
    backend.addDevice({1, "Microphone", "mic", 1, 0, true});
    backend.addDevice({2, "Headset", "hs", 1, 1, false});
    // Only a device with streams in that direction can become its default.
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Output, 1));
    // Device 1, the microphone, cannot take the output default, and 99 is no known device.
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Output, 99));
    QVERIFY(backend.setDefaultDevice(AudioDirection::Output, 2));
    QVERIFY(backend.setDefaultDevice(AudioDirection::Input, 1));
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 2u);
    // Once setDefaultRefused is on, a change that would otherwise succeed fails and the input
    // default stays at 1.
    backend.setDefaultRefused(true);
    QVERIFY(!backend.setDefaultDevice(AudioDirection::Input, 2));
    QCOMPARE(backend.defaultDevice(AudioDirection::Input), 1u);
    // Replacing keeps the place in the list; removing drops a default.
    backend.addDevice({1, "Microphone (renamed)", "mic", 1, 0, true});
    QVector<AudioDevice> list;
    // Adding an id already present replaces that entry where it stands, so the renamed microphone
    // is still first in the list.
    QVERIFY(backend.devices(list));
    QCOMPARE(list.at(0).name, QByteArray("Microphone (renamed)"));
    // Removing device 2 clears the output default it held back to 0, while the input default on
    // device 1 is untouched.
    backend.removeDevice(2);
    QCOMPARE(backend.defaultDevice(AudioDirection::Output), 0u);
    QCOMPARE(backend.defaultDevice(AudioDirection::Input), 1u);
    // setListFailing makes devices() report failure.
    backend.setListFailing(true);
    QVERIFY(!backend.devices(list));
}

void TestAudioDeviceBackend::levelsPerDirection()
{
    InMemoryAudioDeviceBackend backend;
    backend.addDevice({3, "Headset", "hs", 1, 1, false});
    backend.addDevice({4, "Speakers", "spk", 0, 2, true});
    // Device 3 keeps volume and mute separately per direction: the input volume set here leaves
    // its output volume at 1.0, and muting output leaves input at 0.
    QVERIFY(backend.setVolume(3, AudioDirection::Input, 0.25f));
    QVERIFY(backend.setMute(3, AudioDirection::Output, 1));
    // Starting at -1 shows that each successful read really writes its output.
    float volume = -1;
    int mute = -1;
    QVERIFY(backend.volume(3, AudioDirection::Output, volume));
    QCOMPARE(volume, 1.0f);
    QVERIFY(backend.volume(3, AudioDirection::Input, volume));
    QCOMPARE(volume, 0.25f);
    QVERIFY(backend.mute(3, AudioDirection::Input, mute));
    QCOMPARE(mute, 0);
    QVERIFY(backend.mute(3, AudioDirection::Output, mute));
    QCOMPARE(mute, 1);
    // No input streams, an unknown device, a failing device, a scalar out of range.
    QVERIFY(!backend.volume(4, AudioDirection::Input, volume));
    QVERIFY(!backend.setMute(9, AudioDirection::Output, 1));
    QVERIFY(!backend.setVolume(4, AudioDirection::Output, 1.5f));
    // With properties failing on device 4, both reads and writes fail, even a 0.5 volume that its
    // output accepts otherwise.
    backend.setPropertiesFailing(4, true);
    QVERIFY(!backend.mute(4, AudioDirection::Output, mute));
    QVERIFY(!backend.setVolume(4, AudioDirection::Output, 0.5f));
}

QTEST_GUILESS_MAIN(TestAudioDeviceBackend)
#include "tst_AudioDeviceBackend.moc"
