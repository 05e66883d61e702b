#include "CaptureEventLog.h"
#include "CaptureMessages.h"
#include "CaptureServerProcess.h"

#include "capture/channel/MMIProcessNotification.h"
#include "capture/client/MMCapture.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMiTunesController.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/PrivateSoundServer.h"
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/workspace/Workspace.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <complex>
#include <csignal>

// A stretch of what a test player plays.
struct Piece
{
    bool tone;
    double seconds;
};
Q_DECLARE_METATYPE(QVector<Piece>)

namespace {

// Our live capture server on a free port, with the private sound server's applications playing
// into its device; `passMsec` (0: the server's own) is how often it passes sound on at most.
bool startLiveServer(CaptureServerProcess& server, int passMsec = 0)
{
    QStringList arguments{"--port", "0"};
    if (passMsec > 0)
        arguments << "--pass-msec" << QString::number(passMsec);
    return server.start(arguments) && PrivateSoundServer::run({"set-default-sink", "Aurivox"});
}

// One of the test's applications: a tone player of its own process.
class Player
{
public:
    ~Player()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool start(const QString &id, const QString &name, double hertz, double amplitude, double seconds)
    {
        process.start(QStringLiteral(SONAVEX_TONE_PLAYER),
                      {id, name, QString::number(hertz), QString::number(amplitude), QString::number(seconds)});
        return process.waitForStarted(10000) && waitFor("ready");
    }

    bool waitFor(const QByteArray &word)
    {
        while (!process.canReadLine() && process.waitForReadyRead(30000)) {
        }
        return process.readLine().startsWith(word);
    }

    void tell(const QByteArray &command) { process.write(command + '\n'); }

    QProcess process;
};

// Left channel of interleaved 16-bit stereo (or the only channel of mono) as numbers.
QVector<double> channel(const QByteArray &samples, int channels)
{
    QVector<double> out;
    const int frameBytes = 2 * channels;
    out.reserve(samples.size() / frameBytes);
    for (int at = 0; at + frameBytes <= samples.size(); at += frameBytes)
        out << qFromLittleEndian<qint16>(samples.constData() + at) / 32768.0;
    return out;
}

// Frequency from the rising zero crossings.
double frequency(const QVector<double> &values, int rate)
{
    int crossings = 0;
    for (int i = 1; i < values.size(); ++i)
        crossings += values[i - 1] < 0 && values[i] >= 0;
    return values.isEmpty() ? 0 : crossings * double(rate) / values.size();
}

double peakOfRms(const QVector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value * value;
    return values.isEmpty() ? 0 : std::sqrt(2 * sum / values.size());
}

// The amplitude of one frequency over the whole signal.
double amplitudeAt(const QVector<double> &values, double hertz, int rate)
{
    std::complex<double> sum;
    for (int i = 0; i < values.size(); ++i)
        sum += values[i] * std::polar(1.0, -2 * M_PI * hertz * i / rate);
    return values.isEmpty() ? 0 : 2 * std::abs(sum) / values.size();
}

struct SegmentLine
{
    qint64 id = 0;
    QString rest;
};

// The announcement of the segment of an identifier: its id and what follows the identifier.
SegmentLine segmentOf(const CaptureEventLog &log, const QString &identifier)
{
    const QRegularExpression pattern(QStringLiteral("^new (\\d+) %1 (.*)$").arg(QRegularExpression::escape(identifier)));
    for (const QString &line : log.lines()) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            return {match.captured(1).toLongLong(), match.captured(2)};
    }
    return {};
}

// A player the way the recorder starts one: a bundle opened through the workspace, playing
// noise (never silence, which the server leaves out) under its own identifier until killed.
class LaunchedPlayer
{
public:
    ~LaunchedPlayer()
    {
        if (pid > 0)
            ::kill(pid_t(-pid), SIGKILL); // its own process group
    }

    bool start(const QString &folder, const QString &identifier)
    {
        const QString bundle = fixtures::makeBundle(folder + QStringLiteral("/Noise.app"), identifier, "1", "noise");
        const QString program = bundle + QStringLiteral("/Contents/MacOS/noise");
        return !bundle.isEmpty()
            && fixtures::writeFile(program, "#!/bin/sh\nexec paplay --raw --format=s16le --rate=48000 --channels=2 "
                                            "--property=application.id=" + identifier.toUtf8() + " /dev/urandom\n")
            && QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner)
            && platform::Workspace::openApplication(bundle, {}, &pid);
    }

    qint64 pid = 0;
};

// Whether a connection to the loopback port is established, by the kernel's socket table.
bool connectedTo(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray remote = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "01")
            return true;
    }
    return false;
}

// A small program run as the user "nobody": the second user of the machine. Empty when that
// cannot be had here, with the reason.
QString startAsNobody(QProcess &process, const char *program, const QStringList &arguments)
{
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (::geteuid() != 0 || runuser.isEmpty() || !QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        return QStringLiteral("a second user needs root, runuser and /usr/bin/python3");
    process.start(runuser, QStringList{"-u", "nobody", "--", "/usr/bin/python3", "-c", QString::fromLatin1(program)}
                               + arguments);
    return process.waitForStarted(10000) ? QString() : QStringLiteral("runuser does not start");
}

// Ends the server as the user would, so it has put the sound server back before the next test.
void stopServer(CaptureServerProcess &server)
{
    ::kill(pid_t(server.process.processId()), SIGTERM);
    QVERIFY(server.process.waitForFinished(10000));
}

int modulesNamed(const char *name)
{
    return PrivateSoundServer::names(QStringLiteral("modules")).count(name);
}

// The device's own format, with 32-bit float samples: what plays into it so reaches the capture
// server unchanged.
constexpr int kDeviceRate = 48000;
constexpr int kDeviceChannels = 2;

// Interleaved 32-bit float in the device's format: a tone (no frame of it all zero bytes) or
// silence, per piece.
QByteArray floatSound(const QVector<Piece> &pieces)
{
    const int rate = kDeviceRate;
    const int channels = kDeviceChannels;
    QByteArray out;
    for (const Piece &piece : pieces) {
        const qint64 frames = qint64(piece.seconds * rate);
        for (qint64 frame = 0; frame < frames; ++frame) {
            // Half a sample off zero: sin never gives an exact zero here.
            const float value = piece.tone ? float(0.5 * std::sin(2 * M_PI * 440.0 * (double(frame) + 0.5) / rate)) : 0.0f;
            char bytes[4];
            qToLittleEndian(value, bytes);
            for (int channel = 0; channel < channels; ++channel)
                out.append(bytes, 4);
        }
    }
    return out;
}

} // namespace

class tst_LiveCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsEachApplication();
    void killedServerIsCleanedUp();
    void captureAgainWithTheSamePlayer();
    void newestRecorderIsServed();
    void otherUserHearsNothing();
    void otherUsersServerIsNotTrusted();
    void refusesToRunWithoutSoundServer();
    void passesOnWhatWasPlayed_data();
    void passesOnWhatWasPlayed();

private:
    std::unique_ptr<PrivateSoundServer> m_sound;
    QString m_missing;
};

void tst_LiveCapture::initTestCase()
{
    m_sound = std::make_unique<PrivateSoundServer>();
    if (!m_sound->start(&m_missing))
        m_sound.reset();
}

void tst_LiveCapture::recordsEachApplication()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    // The fake speaker listened to from the start, as a sound card would play.
    QTemporaryDir dir;
    QProcess speakers;
    speakers.setStandardOutputFile(dir.filePath(QStringLiteral("speakers.raw")));
    speakers.start(QStringLiteral("parec"), {"-d", "Speakers.monitor", "--raw", "--format=s16le", "--rate=48000",
                                             "--channels=1", "--latency-msec=50"});
    QVERIFY(speakers.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath(QStringLiteral("speakers.raw"))).size() > 0, 30000);
    CaptureServerProcess server;
    QVERIFY(server.start({"--port", "0"}));

    // The recorder's device layer sees the device and makes it the default output.
    std::unique_ptr<platform::SoundServerAudioDeviceBackend> system = platform::SoundServerAudioDeviceBackend::connect();
    QVERIFY(system);
    platform::CaptureDeviceBackend devices(system.get());
    platform::AudioDeviceBackend::install(&devices);
    StandInInstallation installation(server.process.processId());
    QVERIFY(installation.adopted());
    auto uninstall = qScopeGuard([] { platform::AudioDeviceBackend::install(nullptr); });
    QVERIFY(MMiTunesController::findAudioDeviceByName(QStringLiteral("Aurivox")));
    char previous[256] = {};
    QVERIFY(setDefaultOutputDevice("Aurivox", previous));
    QCOMPARE(QByteArray(previous), QByteArray("Speakers"));
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Aurivox"));

    CaptureEventLog log;
    log.setLogFrames(false);
    log.setKeepSamples(true);
    MMCaptureClientController client(server.port, &log);
    Player first;
    Player second;
    QVERIFY(first.start("org.example.First", "First", 440, 0.5, 1.0));
    QVERIFY(second.start("org.example.Second", "Second", 1000, 0.25, 60));
    QTRY_VERIFY_WITH_TIMEOUT(segmentOf(log, "org.example.First").id && segmentOf(log, "org.example.Second").id, 30000);
    const SegmentLine one = segmentOf(log, "org.example.First");
    const SegmentLine two = segmentOf(log, "org.example.Second");
    QCOMPARE(one.rest, QStringLiteral("pid=%1 fmt=1 rate=48000 ch=2 layout=3").arg(first.process.processId()));
    QCOMPARE(two.rest, QStringLiteral("pid=%1 fmt=1 rate=48000 ch=2 layout=3").arg(second.process.processId()));
    // Both players start paused.
    QTRY_COMPARE(log.count(QStringLiteral("state %1 paused").arg(one.id)), 1);
    QTRY_COMPARE(log.count(QStringLiteral("state %1 paused").arg(two.id)), 1);

    first.tell("play");
    second.tell("play");
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("end %1").arg(one.id)), 1, 30000);
    QVERIFY(first.waitFor("done"));
    QTRY_VERIFY_WITH_TIMEOUT(log.bytes(two.id) >= 48000 * 4, 30000);
    second.tell("pause");
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("state %1 paused").arg(two.id)), 2, 30000);
    QCOMPARE(log.count(QStringLiteral("end %1").arg(two.id)), 0);
    second.tell("quit");
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("end %1").arg(two.id)), 1, 30000);

    // Each segment holds its own player's tone alone: frequency, level, and for the player
    // that ended by itself, length.
    const QVector<double> firstTone = channel(log.samples(one.id), 2);
    QVERIFY2(qAbs(firstTone.size() - 48000) <= 960, qPrintable(QString::number(firstTone.size())));
    QVERIFY2(qAbs(frequency(firstTone, 48000) - 440) < 2, qPrintable(QString::number(frequency(firstTone, 48000))));
    QVERIFY(qAbs(20 * std::log10(peakOfRms(firstTone) / 0.5)) < 1);
    const QVector<double> secondTone = channel(log.samples(two.id), 2);
    QVERIFY(qAbs(frequency(secondTone, 48000) - 1000) < 4);
    QVERIFY(qAbs(20 * std::log10(peakOfRms(secondTone) / 0.25)) < 1);

    // The user heard both while they were recorded.
    // The fake speaker passes on what it plays in large blocks: wait for the time of both tones.
    const QString heardPath = dir.filePath(QStringLiteral("speakers.raw"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(heardPath).size() >= 48000 * 2 * 3, 30000);
    speakers.terminate();
    QVERIFY(speakers.waitForFinished(10000));
    QFile heard(heardPath);
    QVERIFY(heard.open(QIODevice::ReadOnly));
    const QVector<double> output = channel(heard.readAll(), 1);
    QVERIFY(output.size() >= 48000 * 3);
    const double quiet = amplitudeAt(output, 700, 48000);
    QVERIFY2(amplitudeAt(output, 440, 48000) > 20 * quiet, qPrintable(QString::number(quiet)));
    QVERIFY(amplitudeAt(output, 1000, 48000) > 20 * quiet);

    // Stopping the server leaves the sound server as it found it, though the device is still
    // the default.
    ::kill(pid_t(server.process.processId()), SIGTERM);
    QVERIFY(server.process.waitForFinished(10000));
    QCOMPARE(server.process.exitCode(), 0);
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Speakers"));
    QVERIFY(!PrivateSoundServer::names(QStringLiteral("sinks")).contains("Aurivox"));
    QCOMPARE(modulesNamed("module-loopback"), 0);
}

void tst_LiveCapture::killedServerIsCleanedUp()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    {
        CaptureServerProcess server;
        QVERIFY(startLiveServer(server));
        server.process.kill();
        QVERIFY(server.process.waitForFinished(10000));
    }
    // Its guard puts the user's output back and removes the device.
    QTRY_COMPARE_WITH_TIMEOUT(PrivateSoundServer::defaultSink(), QByteArray("Speakers"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!PrivateSoundServer::names(QStringLiteral("sinks")).contains("Aurivox"), 30000);
    QCOMPARE(modulesNamed("module-loopback"), 0);

    // What a server killed together with its guard leaves: the next server takes it over, plays
    // the device into the user's output once, and removes it all when it stops.
    QVERIFY(PrivateSoundServer::run({"load-module", "module-null-sink", "sink_name=Aurivox"}));
    QVERIFY(PrivateSoundServer::run({"load-module", "module-loopback", "source=Aurivox.monitor", "sink=Speakers"}));
    QVERIFY(PrivateSoundServer::run({"set-default-sink", "Aurivox"}));
    CaptureServerProcess next;
    QVERIFY(next.start({"--port", "0"}));
    QCOMPARE(PrivateSoundServer::names(QStringLiteral("sinks")).count("Aurivox"), 1);
    QCOMPARE(modulesNamed("module-loopback"), 1);
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Speakers"));
    ::kill(pid_t(next.process.processId()), SIGTERM);
    QVERIFY(next.process.waitForFinished(10000));
    QVERIFY(!PrivateSoundServer::names(QStringLiteral("sinks")).contains("Aurivox"));
    QCOMPARE(modulesNamed("module-loopback"), 0);
    QCOMPARE(modulesNamed("module-null-sink"), 1);
}

void tst_LiveCapture::captureAgainWithTheSamePlayer()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    QTemporaryDir dir;
    CaptureServerProcess server;
    QVERIFY(startLiveServer(server));
    LaunchedPlayer player;
    for (int round = 0; round < 3; ++round) {
        CaptureEventLog log;
        log.setLogFrames(false);
        {
            MMCaptureClientController client(server.port, &log);
            // Started while the recorder is connected, as Start does.
            QTRY_VERIFY_WITH_TIMEOUT(connectedTo(server.port), 30000);
            if (round == 0)
                QVERIFY(player.start(dir.path(), QStringLiteral("org.example.Launched")));
            QTRY_VERIFY2_WITH_TIMEOUT(segmentOf(log, "org.example.Launched").id, qPrintable(QString::number(round)),
                                      30000);
            const qint64 segment = segmentOf(log, "org.example.Launched").id;
            QTRY_VERIFY_WITH_TIMEOUT(log.bytes(segment) >= 48000, 30000);
        }
        // Stopped: the player goes on, and the next capture records it again.
        QCOMPARE(log.count(QStringLiteral("disconnected")), 1);
        QVERIFY(QFileInfo::exists(QStringLiteral("/proc/%1").arg(player.pid)));
    }
    stopServer(server);
}

void tst_LiveCapture::newestRecorderIsServed()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    CaptureServerProcess server;
    QVERIFY(startLiveServer(server));
    Player player;
    QVERIFY(player.start("org.example.Held", "Held", 440, 0.5, 600));
    player.tell("play");
    // A recorder that hangs: connected, never reading and never closing.
    QTcpSocket stale;
    stale.connectToHost(QHostAddress::LocalHost, server.port);
    QVERIFY(stale.waitForConnected(10000));
    QTRY_VERIFY_WITH_TIMEOUT(stale.bytesAvailable() > 0, 30000);

    CaptureEventLog log;
    log.setLogFrames(false);
    MMCaptureClientController client(server.port, &log);
    QTRY_VERIFY_WITH_TIMEOUT(segmentOf(log, "org.example.Held").id, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(log.bytes(segmentOf(log, "org.example.Held").id) >= 48000, 30000);
    // The earlier one was let go.
    stale.readAll();
    QTRY_COMPARE_WITH_TIMEOUT(stale.state(), QAbstractSocket::UnconnectedState, 30000);
    player.tell("quit");
    stopServer(server);
}

void tst_LiveCapture::otherUserHearsNothing()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    CaptureServerProcess server;
    QVERIFY(startLiveServer(server));
    Player player;
    QVERIFY(player.start("org.example.PrivateCall", "Call", 440, 0.5, 600));
    player.tell("play");

    // The intruder says what its first read gave: sound, or the end of the connection.
    QProcess intruder;
    const QString missing = startAsNobody(intruder,
        "import socket, sys\n"
        "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
        "data = s.recv(65536)\n"
        "print('heard %d' % len(data) if data else 'closed', flush=True)\n",
        {QString::number(server.port)});
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(intruder.waitForFinished(60000));
    QCOMPARE(intruder.readAllStandardOutput().trimmed(), QByteArray("closed"));

    // Our own recorder is served as before.
    CaptureEventLog log;
    log.setLogFrames(false);
    MMCaptureClientController client(server.port, &log);
    QTRY_VERIFY_WITH_TIMEOUT(segmentOf(log, "org.example.PrivateCall").id, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(log.bytes(segmentOf(log, "org.example.PrivateCall").id) >= 48000, 30000);
    player.tell("quit");
    stopServer(server);
}

void tst_LiveCapture::otherUsersServerIsNotTrusted()
{
    // Another user's program on the channel's port, saying a segment ended.
    QByteArray message = CaptureMessages::body(7, 2);
    MMIProcessNotification::scramble(message.data(), message.size());
    message += MMIProcessNotification::EndTagData();
    QProcess impostor;
    const QString missing = startAsNobody(impostor,
        "import socket, sys\n"
        "message = sys.stdin.buffer.read()\n"
        "listener = socket.socket()\n"
        "listener.bind(('127.0.0.1', 0))\n"
        "listener.listen(4)\n"
        "print(listener.getsockname()[1], flush=True)\n"
        "while True:\n"
        "    peer, _ = listener.accept()\n"
        "    peer.sendall(message)\n",
        {});
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    auto end = qScopeGuard([&impostor] {
        impostor.kill();
        impostor.waitForFinished(10000);
    });
    impostor.write(message);
    impostor.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(impostor.canReadLine(), 30000);
    const quint16 port = quint16(impostor.readLine().trimmed().toUInt());
    QVERIFY(port != 0);

    CaptureEventLog log;
    {
        MMCaptureClientController client(port, &log);
        // Passed over like a refused port, and then the ports after it: the link fails.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("disconnected")), 1, 60000);
    }
    QCOMPARE(log.count(QStringLiteral("end 7")), 0);
}

void tst_LiveCapture::refusesToRunWithoutSoundServer()
{
    QTemporaryDir dir;
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")));
    server.setProcessEnvironment(environment);
    server.start(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/bin/aurivox-server"), {"--port", "0"});
    QVERIFY(server.waitForFinished(30000));
    QVERIFY(server.exitCode() != 0);
    QCOMPARE(server.readAllStandardOutput(), QByteArray());
    const QList<QByteArray> lines = server.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("no sound server"), lines.first().constData());
}

void tst_LiveCapture::passesOnWhatWasPlayed_data()
{
    QTest::addColumn<QVector<Piece>>("played");
    // What was played from its first sound to its last, byte for byte; empty: nothing.
    QTest::addColumn<QVector<Piece>>("expected");
    QTest::addColumn<bool>("copied"); // the sound server hands samples over its socket
    QTest::addColumn<int>("passMsec"); // 0: the server's own
    QTest::addColumn<bool>("cut");     // passes hold more than a message carries

    // Every row plays the device's own format: it reaches this server unchanged, and the sound
    // server holds seconds of it for a stream this server does not read, more than a busy machine
    // keeps it from reading. Longer passes show what the server's own show only at rates the sound
    // server holds a fraction of a second of: a pass that fills a message, or a socket.

    // The sound server's silence before the first sound and after the last is left out; the
    // silence between is sound of the segment.
    QTest::newRow("silence between sounds")
        << QVector<Piece>{{false, 1.0}, {true, 0.7}, {false, 0.4}, {true, 0.9}, {false, 0.5}}
        << QVector<Piece>{{true, 0.7}, {false, 0.4}, {true, 0.9}} << false << 0 << false;
    QTest::newRow("silent throughout") << QVector<Piece>{{false, 1.5}} << QVector<Piece>{} << false << 0 << false;
    // Passes of 4 s carry 1.5 MB, a message 1 MiB (2.7 s) at most: however the passes fall, one
    // holds more than a message. The tone runs to the stream's end: what this server gathered
    // since its last pass goes on before the end.
    QTest::newRow("passes larger than a message")
        << QVector<Piece>{{false, 1.0}, {true, 7.0}} << QVector<Piece>{{true, 7.0}} << false << 4000 << true;
    // Without shared memory the sound waits in the socket and in the sound server while this
    // server rests: all of it is taken before the next rest, and no more waits than the socket
    // holds, or a stream's end drops what the sound server still holds. The half second of
    // silence at the end is what a busy machine may keep this server from taking in time.
    QTest::newRow("samples copied over the socket")
        << QVector<Piece>{{false, 1.0}, {true, 0.7}, {false, 0.4}, {true, 0.9}, {false, 0.5}}
        << QVector<Piece>{{true, 0.7}, {false, 0.4}, {true, 0.9}} << true << 0 << false;
    // A pass of 3 s brings ten times what the socket holds (about 115 kB): after the first, the
    // rests shrink to what it safely holds, and what the sound server held back is taken in the
    // silence before the tone; or it holds back more with every pass and drops it at the end.
    QTest::newRow("more than a socket holds, samples copied")
        << QVector<Piece>{{false, 4.5}, {true, 2.0}, {false, 0.5}} << QVector<Piece>{{true, 2.0}} << true << 3000
        << false;
}

// What one application played reaches the recorder as one segment: its announcement, sample
// blocks whose positions follow on, and its end; a segment that stayed silent has no blocks.
void tst_LiveCapture::passesOnWhatWasPlayed()
{
    QFETCH(QVector<Piece>, played);
    QFETCH(QVector<Piece>, expected);
    QFETCH(bool, copied);
    QFETCH(int, passMsec);
    QFETCH(bool, cut);
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    // Every client started from here on speaks to the row's own sound server, where no player of
    // an earlier test keeps the server passing sound on (and resting) before this one starts.
    PrivateSoundServer rowSound;
    QString missing;
    QVERIFY2(rowSound.start(&missing, copied ? PrivateSoundServer::Transport::Socket
                                          : PrivateSoundServer::Transport::SharedMemory),
             qPrintable(missing));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("played.raw"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(floatSound(played)) > 0);
    file.close();

    CaptureServerProcess server;
    QVERIFY(startLiveServer(server, passMsec));
    CaptureEventLog log;
    log.setKeepSamples(true);
    MMCaptureClientController client(server.port, &log);
    QTRY_VERIFY_WITH_TIMEOUT(connectedTo(server.port), 30000);
    QProcess player;
    player.start(QStringLiteral("pacat"), {"--playback", "--raw", "--format=float32le",
                                           "--rate=" + QString::number(kDeviceRate),
                                           "--channels=" + QString::number(kDeviceChannels),
                                           "--property=application.id=org.example.Exact", "-d", "Aurivox", path});
    QVERIFY(player.waitForStarted(10000));
    QVERIFY(player.waitForFinished(60000));
    QTRY_VERIFY_WITH_TIMEOUT(segmentOf(log, "org.example.Exact").id, 30000);
    const qint64 id = segmentOf(log, "org.example.Exact").id;
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("end %1").arg(id)), 1, 30000);
    stopServer(server);

    QStringList frames;
    QStringList others;
    for (const QString &line : log.lines()) {
        if (line.section(QLatin1Char(' '), 1, 1) == QString::number(id))
            (line.startsWith(QLatin1String("frame ")) ? frames : others) << line;
    }
    QCOMPARE(others.size(), 2);
    QVERIFY2(others.first().startsWith(QStringLiteral("new %1 ").arg(id)), qPrintable(others.first()));
    QCOMPARE(others.last(), QStringLiteral("end %1").arg(id));
    QVERIFY(log.valuesContinuous(id));
    const qint64 largestMessage = 1024 * 1024;
    qint64 largest = 0;
    for (const QString &line : qAsConst(frames))
        largest = qMax(largest, line.section(QStringLiteral("bytes="), 1).toLongLong());
    QVERIFY2(largest <= largestMessage, qPrintable(QString::number(largest)));
    // A pass that holds more is cut into messages of the largest size.
    if (cut)
        QCOMPARE(largest, largestMessage);

    const QByteArray sound = floatSound(expected);
    if (expected.isEmpty())
        QCOMPARE(frames.size(), 0);
    QCOMPARE(log.bytes(id), qint64(sound.size()));
    QVERIFY(log.samples(id) == sound);
}

QTEST_GUILESS_MAIN(tst_LiveCapture)
#include "tst_LiveCapture.moc"
