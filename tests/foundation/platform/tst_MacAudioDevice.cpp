/*
 * Checks MacAudioDevice against an InMemoryAudioDeviceBackend that init refills with five devices
 * and installs as the active backend, putting the earlier backend back in cleanup. Each test
 * builds a fresh MacAudioDevice, which takes a snapshot of the backend's devices split into an
 * input list and an output list. Reads and writes of mute, volume and the default device are
 * addressed by indexes into those lists. init also turns off the list-failure and default-refusal
 * switches, so each test starts from the same backend.
 */
#include "foundation/platform/MacAudioDevice.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QtTest>

using platform::AudioDevice;
using platform::AudioDeviceBackend;
using platform::AudioDirection;
using platform::InMemoryAudioDeviceBackend;

class TestMacAudioDevice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void splitsDevicesByDirection();
    void invalidIndexesAnswerTheirInvalidValue_data();
    void invalidIndexesAnswerTheirInvalidValue();
    void volumeAsPercentage_data();
    void volumeAsPercentage();
    void muteAndVolumeWrites();
    void setsTheDefaultDevice();
    void noticesChanges();
    void noDevices();

private:
    // Shared fake read by every MacAudioDevice in a test; init clears and refills it before each
    // test function.
    InMemoryAudioDeviceBackend m_backend;
    // Whatever backend was installed before init, handed back by cleanup so the fake does not
    // outlive the test.
    AudioDeviceBackend* m_previous = nullptr;
};

void TestMacAudioDevice::init()
{
    m_backend.clear();
    m_backend.setListFailing(false);
    m_backend.setDefaultRefused(false);
    // Judging by the expected counts, the fourth and fifth fields count input and output streams
    // and the last marks built-in. Device 12 has both, so the inputs are [11, 12] and the outputs
    // are [12, 14, 15].
    m_backend.addDevice({11, "Built-in Microphone", "mic-uid", 1, 0, true});
    m_backend.addDevice({12, "Headset", "hs-uid", 1, 2, false});
    m_backend.addDevice({13, "", "nameless", 0, 1, false}); // no name: skipped
    m_backend.addDevice({14, "Speakers", "spk-uid", 0, 1, true});
    // Empty UID, so getDeviceUID answers nullptr for this device, which is output index 2.
    m_backend.addDevice({15, "Aurivox", QByteArray(), 0, 1, false});
    // Device 14 is output index 1 and device 12 is input index 1, which is what getDefaultIndex
    // reports for both lists.
    m_backend.putDefaultDevice(AudioDirection::Output, 14);
    m_backend.putDefaultDevice(AudioDirection::Input, 12);
    m_previous = AudioDeviceBackend::install(&m_backend);
}

void TestMacAudioDevice::cleanup()
{
    AudioDeviceBackend::install(m_previous);
}

void TestMacAudioDevice::splitsDevicesByDirection()
{
    MacAudioDevice devices;
    QCOMPARE(devices.getDeviceCount(true), 2);
    QCOMPARE(devices.getDeviceCount(false), 3);
    QCOMPARE(QByteArray(devices.getDeviceName(true, 0)), QByteArray("Built-in Microphone"));
    QCOMPARE(QByteArray(devices.getDeviceName(false, 0)), QByteArray("Headset"));
    QCOMPARE(QByteArray(devices.getDeviceName(false, 2)), QByteArray("Aurivox"));
    // A device with both kinds of streams is in both lists, same device.
    QCOMPARE(devices.getDeviceInfo(true, 1)->deviceId, 12u);
    // Device 12 is input index 1 but output index 0, because indexes count within each list.
    QCOMPARE(devices.getDeviceInfo(false, 0)->deviceId, 12u);
    QCOMPARE(devices.getDefaultIndex(true), 1);
    QCOMPARE(devices.getDefaultIndex(false), 1);
    QCOMPARE(QByteArray(devices.getDeviceUID(false, 1)), QByteArray("spk-uid"));
    QVERIFY(devices.getDeviceUID(false, 2) == nullptr);
    QVERIFY(devices.getDeviceBuiltIn(false, 1));
    QVERIFY(!devices.getDeviceBuiltIn(false, 0));
}

void TestMacAudioDevice::invalidIndexesAnswerTheirInvalidValue_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("index");
    // Probes both ends of each list: -1, and the count itself (2 inputs, 3 outputs), are just
    // outside the valid range.
    QTest::newRow("input -1") << true << -1;
    QTest::newRow("input count") << true << 2;
    QTest::newRow("output -1") << false << -1;
    QTest::newRow("output count") << false << 3;
}

void TestMacAudioDevice::invalidIndexesAnswerTheirInvalidValue()
{
    QFETCH(bool, input);
    QFETCH(int, index);
    MacAudioDevice devices;
    // Each getter answers its own invalid value: nullptr for pointers, false for the built-in flag
    // and -1 for mute and volume.
    QVERIFY(!devices.isValid(input, index));
    QVERIFY(devices.getDeviceInfo(input, index) == nullptr);
    QVERIFY(devices.getDeviceName(input, index) == nullptr);
    QVERIFY(devices.getDeviceUID(input, index) == nullptr);
    QVERIFY(!devices.getDeviceBuiltIn(input, index));
    QCOMPARE(devices.getDeviceMute(input, index), -1);
    QCOMPARE(devices.getDeviceVolume(input, index), -1);
    // Nothing can be written to a device that is not there: that is a failure.
    QVERIFY(!devices.setDeviceMute(input, index, 1));
    QVERIFY(!devices.setDeviceVolume(input, index, 50));
    QVERIFY(!devices.setDefaultDevice(input, index));
}

void TestMacAudioDevice::volumeAsPercentage_data()
{
    QTest::addColumn<float>("scalar");
    QTest::addColumn<int>("percentage");
    // The backend holds volume as a scalar from 0 to 1 and the device reports a whole percentage;
    // the rows expect rounding to the nearest, so 0.333 gives 33 and 0.505 gives 51.
    QTest::newRow("0.505 rounds up") << 0.505f << 51;
    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("full") << 1.0f << 100;
    QTest::newRow("0.004 rounds down") << 0.004f << 0;
    QTest::newRow("0.333") << 0.333f << 33;
}

void TestMacAudioDevice::volumeAsPercentage()
{
    QFETCH(float, scalar);
    QFETCH(int, percentage);
    // Written to the backend before MacAudioDevice is built; device 14 is output index 1.
    QVERIFY(m_backend.setVolume(14, AudioDirection::Output, scalar));
    MacAudioDevice devices;
    QCOMPARE(devices.getDeviceVolume(false, 1), percentage);
}

void TestMacAudioDevice::muteAndVolumeWrites()
{
    MacAudioDevice devices;
    QVERIFY(devices.setDeviceVolume(false, 1, 40));
    QCOMPARE(devices.getDeviceVolume(false, 1), 40);
    // Values outside 0 to 100 are refused and leave the earlier 40 in place.
    for (int refused : {101, -1, 1000}) {
        QVERIFY(!devices.setDeviceVolume(false, 1, refused));
        QCOMPARE(devices.getDeviceVolume(false, 1), 40);
    }
    // Input and output levels of one device are apart.
    QVERIFY(devices.setDeviceMute(true, 1, 1));
    QCOMPARE(devices.getDeviceMute(true, 1), 1);
    // Muting input index 1 (device 12) leaves output index 0, the same device, unmuted.
    QCOMPARE(devices.getDeviceMute(false, 0), 0);
    // A device that refuses its properties.
    m_backend.setPropertiesFailing(14, true);
    // The MacAudioDevice was built before the failure switch, so its reads and writes reach the
    // backend each time instead of answering from the snapshot.
    QCOMPARE(devices.getDeviceMute(false, 1), -1);
    QCOMPARE(devices.getDeviceVolume(false, 1), -1);
    QVERIFY(!devices.setDeviceMute(false, 1, 1));
    QVERIFY(!devices.setDeviceVolume(false, 1, 10));
}

void TestMacAudioDevice::setsTheDefaultDevice()
{
    MacAudioDevice devices;
    // Output index 2 is device 15; the backend's default follows, and so does the snapshot's
    // default index.
    QVERIFY(devices.setDefaultDevice(false, 2));
    QCOMPARE(devices.getDefaultIndex(false), 2);
    QCOMPARE(m_backend.defaultDevice(AudioDirection::Output), 15u);
    m_backend.setDefaultRefused(true);
    // A refused change reports false and leaves the default index at 2.
    QVERIFY(!devices.setDefaultDevice(false, 0));
    QCOMPARE(devices.getDefaultIndex(false), 2);
}

void TestMacAudioDevice::noticesChanges()
{
    MacAudioDevice devices;
    // isNeedRefresh compares the snapshot with the backend: a new device, a new default or a
    // removed device each makes it true until refresh takes a new snapshot.
    QVERIFY(!devices.isNeedRefresh());
    m_backend.addDevice({16, "USB Speakers", "usb", 0, 1, false});
    QVERIFY(devices.isNeedRefresh());
    QVERIFY(devices.refresh());
    QVERIFY(!devices.isNeedRefresh());
    m_backend.putDefaultDevice(AudioDirection::Output, 16);
    QVERIFY(devices.isNeedRefresh());
    QVERIFY(devices.refresh());
    m_backend.removeDevice(11);
    QVERIFY(devices.isNeedRefresh());
    // Checking does not change the snapshot.
    QCOMPARE(devices.getDeviceCount(true), 2);
}

void TestMacAudioDevice::noDevices()
{
    m_backend.clear();
    MacAudioDevice empty;
    // With no devices, initDeviceInfo reports false and both lists stay empty.
    QVERIFY(!empty.initDeviceInfo());
    QCOMPARE(empty.getDeviceCount(true), 0);
    QCOMPARE(empty.getDeviceCount(false), 0);
    m_backend.addDevice({1, "Speakers", "spk", 0, 1, true});
    m_backend.setListFailing(true);
    // A failed listing keeps the old, empty snapshot.
    QVERIFY(!empty.refresh());
    QCOMPARE(empty.getDeviceCount(false), 0);
    m_backend.setListFailing(false);
    QVERIFY(empty.refresh());
    QCOMPARE(empty.getDeviceCount(false), 1);
    // releaseList drops the snapshot, after which the counts are 0 and the default index reads 0.
    empty.releaseList();
    QCOMPARE(empty.getDeviceCount(false), 0);
    QCOMPARE(empty.getDefaultIndex(false), 0);
}

QTEST_GUILESS_MAIN(TestMacAudioDevice)
#include "tst_MacAudioDevice.moc"
