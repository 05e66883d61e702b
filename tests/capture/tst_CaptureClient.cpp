/*
 * Tests the capture client. It covers the parsing of channel message bodies into callback lines
 * recorded by CaptureEventLog, switching the default audio output to a named device, the
 * MMCapture_Begin and MMCapture_End pair that holds one client at a time, and the static audio
 * device queries. All device state comes from an InMemoryAudioDeviceBackend, which init clears and
 * installs before each test. cleanup ends any client still open and then uninstalls the backend.
 * Message bodies are built with the CaptureMessages helpers: a 12-byte header with a 64-bit
 * segment id and a 32-bit type, then the payload.
 */
#include "CaptureEventLog.h"
#include "ChannelPortsLock.h"
#include "CaptureMessages.h"

#include "capture/client/MMCapture.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMiTunesController.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QtTest>
#include <cstring>

Q_DECLARE_METATYPE(platform::AudioDevice)

using namespace CaptureMessages;
using platform::AudioDevice;
using platform::AudioDirection;

namespace {

AudioDevice device(quint32 id, const QByteArray &name, int inputs, int outputs)
{
    // Per the switch rows, only a device with output streams can become the default output.
    AudioDevice entry;
    entry.id = id;
    entry.name = name;
    entry.inputStreams = inputs;
    entry.outputStreams = outputs;
    return entry;
}

// Callback lines other than the link's end, which a client without a server also reports.
QStringList messageLines(const CaptureEventLog &log)
{
    QStringList lines = log.lines();
    // Every "disconnected" line is dropped, so the lines left come only from the message under
    // test.
    lines.removeAll(QStringLiteral("disconnected"));
    return lines;
}

} // namespace

class tst_CaptureClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void parsing_data();
    void parsing();
    void switchOutput_data();
    void switchOutput();
    void beginAndEnd();
    void deviceQueries();

private:
    platform::InMemoryAudioDeviceBackend m_devices;
};

void tst_CaptureClient::init()
{
    // Resets the devices and both failure switches, so no test inherits the state of an earlier
    // one.
    m_devices.clear();
    m_devices.setListFailing(false);
    m_devices.setDefaultRefused(false);
    platform::AudioDeviceBackend::install(&m_devices);
}

void tst_CaptureClient::cleanup()
{
    // Ends any client left open by a failed test before uninstalling the backend, because ending
    // can restore the default output through it.
    MMCapture_End();
    platform::AudioDeviceBackend::install(nullptr);
}

void tst_CaptureClient::parsing_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("expected");

    // Five 4-byte integers, 20 bytes, which the expected line prints as pid, fmt, rate, ch and
    // layout.
    const QByteArray format = ints({4242, 3, 48000, 2, 3});
    QTest::newRow("new segment") << body(7, 1, QByteArray("com.example.Player", 19) + format)
        << QStringList{"new 7 com.example.Player pid=4242 fmt=3 rate=48000 ch=2 layout=3"};
    // 0x0102030405060708 is 72623859790382856, so the whole 64-bit segment id is kept.
    QTest::newRow("new segment, all of the segment id")
        << body(0x0102030405060708, 1, QByteArray("a", 2) + ints({-1, -1, 8000, 1, 0}))
        << QStringList{"new 72623859790382856 a pid=-1 fmt=-1 rate=8000 ch=1 layout=0"};
    // 33 bytes = 12 header + one zero byte + 20 integer bytes: the shortest body a new segment
    // accepts. The row below, one byte shorter, is dropped.
    QTest::newRow("new segment, empty identifier, 33 bytes") << body(9, 1, QByteArray(1, '\0') + format)
        << QStringList{"new 9  pid=4242 fmt=3 rate=48000 ch=2 layout=3"};
    QTest::newRow("new segment, empty identifier, 32 bytes")
        << body(9, 1, QByteArray(1, '\0') + format.left(19)) << QStringList();
    // The identifier must end inside the body, even where memory after it holds a zero byte.
    QTest::newRow("new segment, no zero byte") << body(7, 1, QByteArray(30, 'x')) << QStringList();
    QTest::newRow("new segment, integers cut short")
        << body(7, 1, QByteArray("com.x", 6) + format.left(19)) << QStringList();
    // The only zero bytes lie inside the integer, so no identifier ends with room for all five
    // integers after it.
    QTest::newRow("new segment, zero byte in the integers only")
        << body(7, 1, QByteArray(19, 'x') + ints({0})) << QStringList();
    QTest::newRow("end of segment") << body(7, 2) << QStringList{"end 7"};
    QTest::newRow("end of segment, negative id, trailing bytes") << body(-3, 2, "xyz") << QStringList{"end -3"};
    // A frame needs the 8-byte value after the header, and any bytes beyond it are counted as
    // samples.
    QTest::newRow("frame data, no samples") << body(7, 3, le<qint64>(99))
        << QStringList{"frame 7 value=99 kind=2 bytes=0"};
    QTest::newRow("frame data, 8 bytes of samples") << body(7, 3, le<qint64>(-5) + QByteArray(8, 'a'))
        << QStringList{"frame 7 value=-5 kind=2 bytes=8"};
    // Nineteen bytes is the header plus seven of the eight value bytes, which is too short.
    QTest::newRow("frame data, 19 bytes") << body(7, 3, le<qint64>(99)).left(19) << QStringList();
    // A state of 0 means paused, and the row with 5 shows that any other value means playing.
    QTest::newRow("play state paused") << body(7, 4, ints({0})) << QStringList{"state 7 paused"};
    QTest::newRow("play state playing") << body(7, 4, ints({5})) << QStringList{"state 7 playing"};
    // Fifteen bytes is the header plus three of the four state bytes, which is rejected.
    QTest::newRow("play state, 15 bytes") << body(7, 4, ints({1})).left(15) << QStringList();
    // Types outside 1 to 4, including 0 and negative values, are ignored without a line.
    QTest::newRow("unknown type 5") << body(7, 5, ints({1, 2, 3})) << QStringList();
    QTest::newRow("unknown type 0") << body(7, 0, ints({1, 2, 3})) << QStringList();
    QTest::newRow("unknown type -1") << body(7, -1, ints({1, 2, 3})) << QStringList();
    // Shorter than the 12-byte header, so nothing is read.
    QTest::newRow("11 bytes") << body(7, 2).left(11) << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void tst_CaptureClient::parsing()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, expected);

    CaptureEventLog log;
    {
        // Nothing listens on port 1: the connect fails in the background.
        MMCaptureClientController client(1, &log);
        QVERIFY(client.isConnected());
        // A copy of exactly the body's size: nothing behind it can be read by mistake.
        std::unique_ptr<char[]> exact(new char[size_t(std::max(1, message.size()))]);
        // The buffer above is at least one byte, so the empty row still has a valid pointer; a
        // zero-length memcpy then copies nothing.
        std::memcpy(exact.get(), message.constData(), size_t(message.size()));
        // Feeds the body straight into the delegate callback, bypassing the socket.
        client.ipcSocketDidRecvData(exact.get(), message.size());
        QCOMPARE(messageLines(log), expected);
    }
    // Destroying the client at the end of the scope logs at least one disconnect.
    QVERIFY(log.count(QStringLiteral("disconnected")) >= 1);
}

void tst_CaptureClient::switchOutput_data()
{
    QTest::addColumn<QVector<AudioDevice>>("devices");
    QTest::addColumn<quint32>("defaultBefore");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("result");
    QTest::addColumn<quint32>("defaultAfter");
    QTest::addColumn<QByteArray>("previous");

    const AudioDevice speakers = device(1, "Speakers", 0, 2);
    const AudioDevice aurivox = device(2, "Aurivox", 2, 2);
    QTest::newRow("switches to the device") << QVector<AudioDevice>{speakers, aurivox} << 1u << false
                                            << true << 2u << QByteArray("Speakers");
    // Already the default: the call succeeds, and the saved name is the target's own name.
    QTest::newRow("already the default") << QVector<AudioDevice>{speakers, aurivox} << 2u << false
                                         << true << 2u << QByteArray("Aurivox");
    // On failure the default is untouched, yet the previous default's name is still written.
    QTest::newRow("device missing") << QVector<AudioDevice>{speakers} << 1u << false
                                    << false << 1u << QByteArray("Speakers");
    QTest::newRow("device without output streams")
        << QVector<AudioDevice>{speakers, device(2, "Aurivox", 2, 0)} << 1u << false
        << false << 1u << QByteArray("Speakers");
    // Names are matched case-sensitively: a lower-case name does not count as the target.
    QTest::newRow("name differs in letter case") << QVector<AudioDevice>{speakers, device(2, "aurivox", 0, 2)}
                                                 << 1u << false << false << 1u << QByteArray("Speakers");
    QTest::newRow("switch refused") << QVector<AudioDevice>{speakers, aurivox} << 1u << true
                                    << false << 1u << QByteArray("Speakers");
    // Of two devices with the target name, the later one (id 3) is chosen.
    QTest::newRow("later device of the name wins")
        << QVector<AudioDevice>{aurivox, speakers, device(3, "Aurivox", 0, 2)} << 1u << false
        << true << 3u << QByteArray("Speakers");
    QTest::newRow("no devices") << QVector<AudioDevice>{} << 0u << false << false << 0u << QByteArray();
}

void tst_CaptureClient::switchOutput()
{
    QFETCH(QVector<AudioDevice>, devices);
    QFETCH(quint32, defaultBefore);
    QFETCH(bool, refused);
    QFETCH(bool, result);
    QFETCH(quint32, defaultAfter);
    QFETCH(QByteArray, previous);

    for (const AudioDevice &entry : devices)
        m_devices.addDevice(entry);
    m_devices.putDefaultDevice(AudioDirection::Output, defaultBefore);
    m_devices.setDefaultRefused(refused);

    char saved[256];
    // Zeroed, so the buffer reads back as an empty C string if the call writes nothing.
    std::memset(saved, 0, sizeof saved);
    // The name of the output default before the call is written into saved, whether or not the
    // switch succeeds.
    QCOMPARE(setDefaultOutputDevice("Aurivox", saved), result);
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), defaultAfter);
    QCOMPARE(QByteArray(saved), previous);
}

void tst_CaptureClient::beginAndEnd()
{
    const auto ports = lockChannelPorts();
    QVERIFY(ports);
    m_devices.addDevice(device(1, "Speakers", 0, 2));
    m_devices.addDevice(device(2, "Aurivox", 0, 2));
    m_devices.putDefaultDevice(AudioDirection::Output, 1);

    CaptureEventLog log;
    QVERIFY(!MMCapture_End());
    QVERIFY(!MMCapture_Begin(nullptr, true));
    // With switching asked for, a successful Begin makes device 2 the default output; a null log
    // is refused first.
    QVERIFY(MMCapture_Begin(&log, true));
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 2u);
    // A second client is refused and changes nothing.
    CaptureEventLog other;
    QVERIFY(!MMCapture_Begin(&other, true));
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 2u);

    // End puts back the default from before Begin, and a second End with no client open returns
    // false.
    QVERIFY(MMCapture_End());
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 1u);
    QVERIFY(log.count(QStringLiteral("disconnected")) >= 1);
    QVERIFY(other.lines().isEmpty());
    QVERIFY(!MMCapture_End());

    // Without the device the switch fails, yet the client stays open until the next end, and
    // the end restores nothing.
    m_devices.removeDevice(2);
    QVERIFY(!MMCapture_Begin(&log, true));
    QVERIFY(!MMCapture_Begin(&log, false));
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 1u);
    QVERIFY(MMCapture_End());
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 1u);

    // Without switching, the default output is left alone.
    m_devices.addDevice(device(2, "Aurivox", 0, 2));
    // Begin without switching succeeds and leaves the default output on device 1.
    QVERIFY(MMCapture_Begin(&log, false));
    QCOMPARE(m_devices.defaultDevice(AudioDirection::Output), 1u);
    QVERIFY(MMCapture_End());
}

void tst_CaptureClient::deviceQueries()
{
    m_devices.addDevice(device(1, "Speakers", 0, 2));
    m_devices.addDevice(device(2, "Microphone", 1, 0));
    m_devices.addDevice(device(3, "Aurivox", 1, 1));
    QVERIFY(MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
    // Only the exact full name matches: a prefix or an empty name finds nothing.
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Auri")));
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QString()));
    QVERIFY(MMiTunesController::deviceHasStreams(1, 2));
    QVERIFY(!MMiTunesController::deviceHasStreams(2, 2));
    QVERIFY(MMiTunesController::deviceHasStreams(0, 2));
    // An unknown device id has no streams.
    QVERIFY(!MMiTunesController::deviceHasStreams(1, 99));

    // Entries follow the backend's order, and each maps a device name to its id.
    const QList<QVariantMap> outputs = MMiTunesController::audioDeviceList(0);
    QCOMPARE(outputs.size(), 2);
    QCOMPARE(outputs.at(0).value(QStringLiteral("Speakers")).toUInt(), 1u);
    QCOMPARE(outputs.at(1).value(QStringLiteral("Aurivox")).toUInt(), 3u);
    QCOMPARE(MMiTunesController::audioDeviceList(1).size(), 2);

    for (quint32 id = 10; id < 80; ++id)
        m_devices.addDevice(device(id, "Extra " + QByteArray::number(id), 0, 1));
    QCOMPARE(MMiTunesController::audioDeviceList(2).size(), 64 - 1); // the microphone is among the 64

    m_devices.setListFailing(true);
    // A failing backend list gives empty results and makes every lookup by name fail.
    QVERIFY(MMiTunesController::audioDeviceList(2).isEmpty());
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
}

QTEST_GUILESS_MAIN(tst_CaptureClient)
#include "tst_CaptureClient.moc"
