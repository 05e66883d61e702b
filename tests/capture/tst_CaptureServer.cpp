/*
 * Starts the capture server as a child process that plays a JSON script of steps (segment, state,
 * samples, end, close, exit), then checks what a CaptureEventLog records from the client side: one
 * text line per event, plus each segment's byte count, MD5 and value continuity. The helpers build
 * the inputs. wavFile and noise make a WAV file of seeded random samples that a samples step
 * sends, and writeScript writes the steps to session.json in a temporary folder. Most tests start
 * the server with --port 0 and connect to the port that ServerProcess reports. The last two tests
 * hold the channel ports lock for their whole run and skip when those ports are busy.
 */
#include "CaptureEventLog.h"
#include "CaptureServerProcess.h"
#include "ChannelPortsLock.h"

#include "capture/client/MMCapture.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMiTunesController.h"
#include "common/CaptureDriver.h"
#include "common/PrivateSoundServer.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/privileged-launcher/PrivilegedTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

namespace {

// Returns the raw bytes of value in little-endian order, sizeof(T) bytes long: le(quint16(1))
// gives the two bytes 01 00, and le(quint32(44100)) gives four bytes.
template <typename T>
QByteArray le(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray wavFile(quint16 tag, quint16 bits, quint16 channels, quint32 rate, const QByteArray &samples)
{
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, and 8-bit mono gives 1.
    const quint16 frame = quint16(channels * bits / 8);
    // The fmt body is 2+2+4+4+2+2 = 16 bytes: tag, channels, rate, byte rate (rate * frame, for
    // example 44100 * 4 = 176400), block align and bits.
    QByteArray fmt = le(tag) + le(channels) + le(rate) + le(quint32(rate * frame)) + le(frame) + le(bits);
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk header (8)
    // and body (16), and the data chunk header (8) plus the samples. For 17640 sample bytes that
    // is 17676.
    return "RIFF" + le(quint32(4 + 8 + fmt.size() + 8 + samples.size())) + "WAVE"
        + "fmt " + le(quint32(fmt.size())) + fmt + "data" + le(quint32(samples.size())) + samples;
}

QByteArray noise(int size, quint32 seed)
{
    // The same seed gives the same bytes, so a row's data can be repeated. Each generated 32-bit
    // value is cut to its low byte.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

using ServerProcess = CaptureServerProcess;

QString writeScript(const QTemporaryDir &dir, const QJsonArray &steps, bool realtime = false)
{
    const QString path = dir.filePath(QStringLiteral("session.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The server reads one object holding the realtime flag and the steps array. Only
    // serverDiesMidSegment's killed row sets realtime.
    file.write(QJsonDocument(QJsonObject{{"realtime", realtime}, {"steps", steps}}).toJson());
    return path;
}

QStringList withoutFrames(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.startsWith(QLatin1String("frame ")))
            kept << line;
    return kept;
}

} // namespace

class tst_CaptureServer : public QObject
{
    Q_OBJECT

private slots:
    void segmentArrivesExactly_data();
    void segmentArrivesExactly();
    void everyMessageType();
    void scriptNumbersAreExact_data();
    void scriptNumbersAreExact();
    void serverDiesMidSegment_data();
    void serverDiesMidSegment();
    void beginFindsServerOnLastPort();
    void installerStartsTheServer_data();
    void installerStartsTheServer();
};

// Each row gives: the WAV tag (1 for integer PCM, 3 for float), bits, channels, rate, the fmt code
// the client is expected to report, frames per samples message, and seconds of noise.
void tst_CaptureServer::segmentArrivesExactly_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("seconds");

    // 0.05 s at 8000 Hz is 400 frames at one byte each, sent one frame a message: 400 messages.
    QTest::newRow("unsigned 8-bit mono, one frame a message") << 1 << 8 << 1 << 8000 << 0 << 1 << 0.05;
    QTest::newRow("signed 16-bit stereo") << 1 << 16 << 2 << 44100 << 1 << 512 << 1.0;
    QTest::newRow("signed 32-bit stereo") << 1 << 32 << 2 << 48000 << 2 << 1024 << 0.5;
    // 3.0 s at 48000 Hz is 144000 frames of 8 bytes (1152000 bytes). They go as one 800000-byte
    // message and a last one of 352000 bytes.
    QTest::newRow("float stereo, messages of 800 KB") << 3 << 32 << 2 << 48000 << 3 << 100000 << 3.0;
    // 22050 frames at 333 a message make 66 full messages and a last one of 72 frames, so a
    // partial block is checked.
    QTest::newRow("double mono, odd block size") << 3 << 64 << 1 << 22050 << 4 << 333 << 1.0;
}

void tst_CaptureServer::segmentArrivesExactly()
{
    QFETCH(int, tag);
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, format);
    QFETCH(int, frames);
    QFETCH(double, seconds);

    QTemporaryDir dir;
    const int frameBytes = channels * bits / 8;
    // The seed format + 1 differs per row. The size is whole frames: 1.0 s at 44100 Hz in 16-bit
    // stereo gives 44100 * 4 = 176400 bytes.
    const QByteArray samples = noise(int(seconds * rate) * frameBytes, quint32(format + 1));
    QFile wav(dir.filePath(QStringLiteral("source.wav")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(wavFile(quint16(tag), quint16(bits), quint16(channels), quint32(rate), samples));
    wav.close();

    // The segment step names the WAV file, and the expected new line carries the row's format,
    // rate and channels with layout 0. So the server takes these values from the file.
    const QJsonArray steps{
        QJsonObject{{"do", "segment"}, {"id", 5}, {"bundle", "com.example.Player"}, {"process", 321}, {"wav", "source.wav"}},
        QJsonObject{{"do", "state"}, {"id", 5}, {"playing", true}},
        QJsonObject{{"do", "samples"}, {"id", 5}, {"wav", "source.wav"}, {"frames", frames}},
        QJsonObject{{"do", "end"}, {"id", 5}}};
    ServerProcess server;
    // --port 0 lets the server pick a free port, which the client then reads from server.port.
    QVERIFY(server.start({"--once", "--port", "0", "--script", writeScript(dir, steps)}));
    CaptureEventLog log;
    // Frame lines are not logged, so only the new, state and end lines are compared. Bytes, MD5
    // and continuity are still kept per id.
    log.setLogFrames(false);
    {
        MMCaptureClientController client(server.port, &log);
        // The wait allows up to 20 s, because the 3-second float row sends over a megabyte.
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("end 5")) == 1, 20000);
        QCOMPARE(log.lines(), (QStringList{
            QStringLiteral("new 5 com.example.Player pid=321 fmt=%1 rate=%2 ch=%3 layout=0").arg(format).arg(rate).arg(channels),
            QStringLiteral("state 5 playing"),
            QStringLiteral("end 5")}));
    }
    // Every sample byte must arrive in order and unchanged: both the total count and the MD5 of
    // the whole segment must match the noise.
    QCOMPARE(log.bytes(5), qint64(samples.size()));
    QCOMPARE(log.md5(5), QCryptographicHash::hash(samples, QCryptographicHash::Md5).toHex());
    QVERIFY(log.valuesContinuous(5));
    // "disconnected" is logged only after the controller has gone out of scope above.
    QCOMPARE(log.lines().last(), QStringLiteral("disconnected"));
    // The client went away, so the server, serving one connection, ends.
    QVERIFY(server.process.waitForFinished(5000));
    // A clean end after the client leaves gives exit status 0.
    QCOMPARE(server.process.exitCode(), 0);
}

void tst_CaptureServer::everyMessageType()
{
    QTemporaryDir dir;
    // 4410 frames of 16-bit stereo at 4 bytes each, which is 0.1 s at 44100 Hz.
    const QByteArray samples = noise(4410 * 4, 7);
    QFile wav(dir.filePath(QStringLiteral("player.wav")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(wavFile(1, 16, 2, 44100, samples));
    wav.close();

    // Segment 1 has no WAV file. Its format 3, rate, channels and layout 3 come from the step
    // itself, and its samples are a 440 Hz tone. Segment 2 takes everything from player.wav.
    const QJsonArray steps{
        QJsonObject{{"do", "segment"}, {"id", 1}, {"bundle", "com.example.Browser"}, {"process", 11},
                    {"format", 3}, {"rate", 48000}, {"channels", 2}, {"layout", 3}},
        QJsonObject{{"do", "segment"}, {"id", 2}, {"bundle", "com.example.Player"}, {"process", 22}, {"wav", "player.wav"}},
        QJsonObject{{"do", "state"}, {"id", 1}, {"playing", true}},
        QJsonObject{{"do", "samples"}, {"id", 1}, {"tone", 440}, {"seconds", 0.25}, {"frames", 480}},
        QJsonObject{{"do", "samples"}, {"id", 2}, {"wav", "player.wav"}, {"frames", 441}},
        QJsonObject{{"do", "state"}, {"id", 1}, {"playing", false}},
        QJsonObject{{"do", "state"}, {"id", 1}, {"playing", true}},
        QJsonObject{{"do", "end"}, {"id", 2}},
        QJsonObject{{"do", "end"}, {"id", 1}},
        QJsonObject{{"do", "close"}}};
    ServerProcess server;
    QVERIFY(server.start({"--once", "--port", "0", "--script", writeScript(dir, steps)}));
    CaptureEventLog log;
    // Here the controller lives to the end of the test. The script's close step ends the
    // connection, which logs "disconnected".
    MMCaptureClientController client(server.port, &log);
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("disconnected")) == 1, 20000);

    // Both new lines come before any state, in script order, and playing false is logged as
    // "paused".
    QCOMPARE(withoutFrames(log.lines()), (QStringList{
        "new 1 com.example.Browser pid=11 fmt=3 rate=48000 ch=2 layout=3",
        "new 2 com.example.Player pid=22 fmt=1 rate=44100 ch=2 layout=0",
        "state 1 playing",
        "state 1 paused",
        "state 1 playing",
        "end 2",
        "end 1",
        "disconnected"}));
    const QStringList lines = log.lines();
    // 0.25 s at 48000 Hz is 12000 frames. At 480 frames a message that makes 25 messages of 480 *
    // 2 channels * 4 bytes = 3840 bytes.
    QCOMPARE(lines.filter(QRegularExpression("^frame 1 value=\\d+ kind=2 bytes=3840$")).size(), 25);
    // Segment 2: 4410 frames at 441 a message make 10 messages of 441 * 4 = 1764 bytes.
    QCOMPARE(lines.filter(QRegularExpression("^frame 2 value=\\d+ kind=2 bytes=1764$")).size(), 10);
    // Checks the order of the two samples steps: segment 1's message with value 11520 (24 * 480)
    // must be logged before segment 2's message with value 0.
    QVERIFY(lines.indexOf("frame 1 value=11520 kind=2 bytes=3840") < lines.indexOf("frame 2 value=0 kind=2 bytes=1764"));
    // 12000 frames * 2 channels * 4 bytes of float = 96000 bytes.
    QCOMPARE(log.bytes(1), qint64(12000 * 2 * 4));
    QVERIFY(log.valuesContinuous(1));
    // Only segment 2 has known bytes to hash; segment 1 is a generated tone.
    QCOMPARE(log.md5(2), QCryptographicHash::hash(samples, QCryptographicHash::Md5).toHex());
}

void tst_CaptureServer::scriptNumbersAreExact_data()
{
    // The numbers are kept as raw text so they reach the script file digit for digit.
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("process");
    QTest::addColumn<QString>("refusal"); // empty: the session plays
    // The two bounds of qint64 must be accepted and echoed exactly.
    QTest::newRow("largest id") << QByteArray("9223372036854775807") << QByteArray("7") << QString();
    QTest::newRow("smallest id") << QByteArray("-9223372036854775808") << QByteArray("7") << QString();
    // 2^53 + 1 cannot be held exactly by a double. The server must keep it as an integer to echo
    // it unchanged.
    QTest::newRow("id above 2^53") << QByteArray("9007199254740993") << QByteArray("7") << QString();
    // 2^63 is one past the qint64 range and 1.5 is not whole; either one makes the server refuse
    // the script.
    QTest::newRow("id beyond 64 bits") << QByteArray("9223372036854775808") << QByteArray("7")
                                       << "step 1: \"id\" must be a whole number from -9223372036854775808 to 9223372036854775807";
    QTest::newRow("fractional id") << QByteArray("1.5") << QByteArray("7")
                                   << "step 1: \"id\" must be a whole number from -9223372036854775808 to 9223372036854775807";
    // 4294967296 is 2^32, outside the 32-bit range that process must fit.
    QTest::newRow("process beyond 32 bits") << QByteArray("1") << QByteArray("4294967296")
                                            << "step 1: \"process\" must be a whole number from -2147483648 to 2147483647";
}

void tst_CaptureServer::scriptNumbersAreExact()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, process);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("session.json"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The JSON text is assembled by hand, so the server parses exactly the digits of each row.
    file.write("{\"steps\": [{\"do\": \"segment\", \"id\": " + id + ", \"bundle\": \"com.example.Player\", \"process\": "
               + process + ", \"format\": 3, \"rate\": 48000, \"channels\": 2, \"layout\": 3},"
               " {\"do\": \"end\", \"id\": " + id + "}, {\"do\": \"close\"}]}");
    file.close();

    // A refused script is checked by running the server binary from SONAVEX_BUNDLE_DIR directly.
    // It must end with status 2 and print the script path, a colon and the refusal on stderr.
    if (!refusal.isEmpty()) {
        QProcess server;
        server.start(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/bin/aurivox-server"),
                     {"--once", "--port", "0", "--script", script});
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(server.readAllStandardError()).trimmed(), script + ": " + refusal);
        return;
    }
    ServerProcess server;
    QVERIFY(server.start({"--once", "--port", "0", "--script", script}));
    CaptureEventLog log;
    MMCaptureClientController client(server.port, &log);
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("disconnected")) == 1, 20000);
    // The id and pid are compared as the same text the script held, so any rounding would show up
    // here.
    QCOMPARE(log.lines(), (QStringList{"new " + id + " com.example.Player pid=" + process + " fmt=3 rate=48000 ch=2 layout=3",
                                       "end " + id, "disconnected"}));
}

void tst_CaptureServer::serverDiesMidSegment_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("exits") << false;
    QTest::newRow("killed") << true;
}

void tst_CaptureServer::serverDiesMidSegment()
{
    QFETCH(bool, killed);

    QTemporaryDir dir;
    // In the killed row the tone lasts 30 s in realtime, so the server is still inside the segment
    // when the test kills it. In the other row 0.1 s is sent, and then an exit step follows
    // without ending the segment.
    QJsonArray steps{
        QJsonObject{{"do", "segment"}, {"id", 3}, {"bundle", "com.example.Player"}, {"format", 1},
                    {"rate", 48000}, {"channels", 2}},
        QJsonObject{{"do", "samples"}, {"id", 3}, {"tone", 1000}, {"seconds", killed ? 30.0 : 0.1}, {"frames", 480}}};
    if (!killed)
        steps.append(QJsonObject{{"do", "exit"}});
    ServerProcess server;
    QVERIFY(server.start({"--port", "0", "--script", writeScript(dir, steps, killed)}));
    CaptureEventLog log;
    MMCaptureClientController client(server.port, &log);
    // Waits until some samples of segment 3 have arrived, so the segment is known to be open when
    // the server goes away.
    QTRY_VERIFY_WITH_TIMEOUT(log.bytes(3) > 0, 10000);
    if (killed)
        server.process.kill();
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("disconnected")) == 1, 10000);
    const QStringList lines = log.lines();
    // No process was given, so the client reports pid=0. With no layout given, the layout is
    // reported as 0.
    QCOMPARE(lines.first(), QStringLiteral("new 3 com.example.Player pid=0 fmt=1 rate=48000 ch=2 layout=0"));
    QCOMPARE(lines.last(), QStringLiteral("disconnected"));
    // The segment never ended, so losing the server must log only "disconnected", never an end
    // line.
    QCOMPARE(lines.filter(QStringLiteral("end ")).size(), 0);
    if (!killed)
        QCOMPARE(log.bytes(3), qint64(4800 * 4));
}

void tst_CaptureServer::beginFindsServerOnLastPort()
{
    // Keeps the returned lock to the end of the test; the test fails if the lock cannot be had.
    const auto ports = lockChannelPorts();
    QVERIFY(ports);
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    QTemporaryDir dir;
    const QJsonArray steps{
        QJsonObject{{"do", "segment"}, {"id", 8}, {"bundle", "com.example.Player"}, {"format", 3},
                    {"rate", 44100}, {"channels", 1}},
        QJsonObject{{"do", "end"}, {"id", 8}}};
    ServerProcess server;
    // 13038 is the last of the channel's ports, so MMCapture_Begin only finds this server if it
    // tries the ports up to it.
    QVERIFY(server.start({"--once", "--port", "13038", "--script", writeScript(dir, steps)}));
    CaptureEventLog log;
    QVERIFY(MMCapture_Begin(&log, false));
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("end 8")) == 1, 10000);
    // End disconnects the client, which becomes the last log line.
    QVERIFY(MMCapture_End());
    QCOMPARE(log.lines(), (QStringList{"new 8 com.example.Player pid=0 fmt=3 rate=44100 ch=1 layout=0",
                                       "end 8", "disconnected"}));
    // The server ran with --once, so it ends after End closes its only connection.
    QVERIFY(server.process.waitForFinished(5000));

    // Without a port of its own the server takes the first free one of the channel's ports.
    ServerProcess first;
    QVERIFY(first.start({"--once", "--script", writeScript(dir, QJsonArray())}));
    QCOMPARE(first.port, quint16(13035));
}

void tst_CaptureServer::installerStartsTheServer_data()
{
    QTest::addColumn<bool>("soundServer");
    QTest::newRow("with a sound server") << true;
    QTest::newRow("without a sound server") << false;
}

void tst_CaptureServer::installerStartsTheServer()
{
    QFETCH(bool, soundServer);
    // As in beginFindsServerOnLastPort, the lock is held to the end, and busy ports skip the test.
    const auto ports = lockChannelPorts();
    QVERIFY(ports);
    if (!channelPortsFree())
        QSKIP("a capture server already runs on the channel's ports");
    // The installed server records from the sound server that PULSE_SERVER names.
    QTemporaryDir dir;
    PrivateSoundServer sound;
    QString reason;
    // The row that needs a private sound server is skipped, with the reason start() gave, when
    // that server cannot start.
    if (soundServer && !sound.start(&reason))
        QSKIP(qPrintable(reason));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // The row without a sound server points PULSE_SERVER at a socket path in the temporary folder
    // where nothing listens. The cleanup guard restores the earlier value.
    if (!soundServer)
        qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("nothing-listens")).toUtf8());
    const QString plugins = dir.filePath(QStringLiteral("Plug-Ins/HAL"));
    platform::AudioPlugInFolder::setPath(plugins);
    // connect() must return a backend exactly when the row has a sound server. Without one, the
    // in-memory backend is used as the system's device list.
    std::unique_ptr<platform::AudioDeviceBackend> system = platform::SoundServerAudioDeviceBackend::connect();
    QCOMPARE(system != nullptr, soundServer);
    if (!system)
        system = std::make_unique<platform::InMemoryAudioDeviceBackend>();
    // The capture backend wraps the system one and is installed globally, so the installer's
    // device lookups go through it until the cleanup removes it.
    platform::CaptureDeviceBackend devices(system.get());
    platform::AudioDeviceBackend::install(&devices);
    auto stopServer = [&plugins] { stopInstalledCaptureServer(plugins); };
    // Runs even when a check fails. It stops the installed server, uninstalls the device backend,
    // clears the plug-in folder path and, in the row without a sound server, restores
    // PULSE_SERVER.
    auto cleanup = qScopeGuard([&] {
        stopServer();
        platform::AudioDeviceBackend::install(nullptr);
        platform::AudioPlugInFolder::setPath(QString());
        if (!soundServer)
            previous.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", previous);
    });

    // Another capture server of this user (a test's, another session's) is not this
    // installation's device.
    ServerProcess stranger;
    // The stranger's pid is compared later with the daemon pid, which must not match it.
    QVERIFY(stranger.start({"--port", "0", "--script", writeScript(dir, QJsonArray())}));

    // The carried package as the program ships it; the plug-in folder is ours, so no password.
    const QString package = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/driver/Aurivox.driver");
    // Before the install, no device named Aurivox exists.
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
    MMiTunesController::installAudioDriverWithPath(package);
    // The install copies the package into the plug-in folder with its server binary executable.
    QVERIFY(QFileInfo(plugins + QStringLiteral("/Aurivox.driver/Contents/MacOS/aurivox-server")).isExecutable());
    QVERIFY(QFileInfo::exists(plugins + QStringLiteral("/Aurivox.driver/Contents/Info.plist")));
    if (!soundServer) {
        // The server said why and ended: the device is missing, as without a driver.
        QCOMPARE(MMiTunesController::coreAudioDaemonPid(), 0u);
        QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
        CaptureEventLog log;
        // With no device, Begin fails, but End still succeeds.
        QVERIFY(!MMCapture_Begin(&log, true));
        QVERIFY(MMCapture_End());
        return;
    }
    const quint32 pid = MMiTunesController::coreAudioDaemonPid();
    QVERIFY(pid != 0);
    // coreAudioDaemonPid must report the installed server, not the stranger started above.
    QVERIFY(pid != quint32(stranger.process.processId()));
    QVERIFY(MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));

    // Up to date and present: nothing runs again.
    MMiTunesController::installAudioDriverWithPath(package);
    // The same pid shows that no new server was started.
    QCOMPARE(MMiTunesController::coreAudioDaemonPid(), pid);

    // The installed server is the device's: the recorder switches to it and connects.
    CaptureEventLog log;
    QVERIFY(MMCapture_Begin(&log, true));
    // While recording, the private sound server's default sink is Aurivox; End must return it to
    // Speakers. No segment was played, so only the disconnect is logged.
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Aurivox"));
    QVERIFY(MMCapture_End());
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Speakers"));
    QCOMPARE(log.lines(), QStringList{"disconnected"});

    // Killed outright, the server is missed and started again at the next start.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // After the kill, the daemon pid drops to 0 and the device disappears, so the next install
    // must start a new server with a new pid.
    QTRY_COMPARE(MMiTunesController::coreAudioDaemonPid(), 0u);
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
    MMiTunesController::installAudioDriverWithPath(package);
    const quint32 again = MMiTunesController::coreAudioDaemonPid();
    QVERIFY(again != 0 && again != pid);
    QVERIFY(MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));

    // The cleanup guard calls stopServer as well. Here it checks that stopping removes the pid,
    // the device and the Aurivox sink.
    stopServer();
    QTRY_COMPARE(MMiTunesController::coreAudioDaemonPid(), 0u);
    QVERIFY(!MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
    QTRY_VERIFY(!PrivateSoundServer::names(QStringLiteral("sinks")).contains("Aurivox"));
}

QTEST_GUILESS_MAIN(tst_CaptureServer)
#include "tst_CaptureServer.moc"
