// Usage: bench_live_capture [seconds of sound, default 60] [parec's latency in ms, default 100]
//
// Plays a 48 kHz stereo stream through a private sound server into the live capture server,
// received by the capture client, and then the same stream recorded alone by parec from an
// output listened to the same way. Our figure is the whole road: the server's processor time
// and the client's together. Prints each one's processor time per minute and per hour of sound
// and the ratio of the two.
//
// parec's default latency is the live server's block (100 ms), so both are woken as often;
// "0" leaves parec its own.

#include "capture/channel/CMCaptureFrameData.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMCaptureClientDelegate.h"
#include "common/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRate = 48000;
constexpr int kFrameBytes = 2 * 4; // stereo 32-bit float

class Counter : public MMCaptureClientDelegate
{
public:
    void CCNewSegment(int64_t, const CMCaptureProcessInfo *, const CMCaptureVideoFormat *,
                      const CMCaptureAudioFormat *) override {}
    void CCEndSegment(int64_t) override { ended = true; }
    void CCRecvFrameData(int64_t, const CMCaptureFrameData *frame) override { bytes += frame->byteCount; }
    void CCStateChanged(int64_t, bool) override {}
    void CCDisconnected() override {}

    std::atomic<qint64> bytes{0};
    std::atomic<bool> ended{false};
};

// Processor time so far, user and system, in seconds, of the process or thread whose stat file
// this is.
double statSeconds(const QString &path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields; the list starts at the 3rd.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double cpuSeconds(qint64 pid)
{
    return statSeconds(QStringLiteral("/proc/%1/stat").arg(pid));
}

// Processor time of this process's threads but the main one, where the capture client
// receives: the main thread only waits.
double clientCpuSeconds()
{
    double sum = 0;
    const QString self = QString::number(getpid());
    for (const QString &thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (thread != self)
            sum += std::max(0.0, statSeconds(QStringLiteral("/proc/self/task/%1/stat").arg(thread)));
    }
    return sum;
}

bool writeStream(const QString &path, double seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 frames = qint64(seconds * kRate);
    QByteArray block;
    for (qint64 frame = 0; frame < frames; ++frame) {
        const float value = float(0.5 * std::sin(2 * M_PI * 440.0 * double(frame) / kRate));
        char bytes[4];
        qToLittleEndian(value, bytes);
        block.append(bytes, 4).append(bytes, 4);
        if (block.size() >= 1 << 20) {
            file.write(block);
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

QProcess *play(const QString &path, const QString &sink)
{
    auto *player = new QProcess;
    player->start(QStringLiteral("pacat"), {"--playback", "--raw", "--format=float32le", "--rate=48000",
                                            "--channels=2", "--property=application.id=org.example.Bench",
                                            "-d", sink, path});
    return player;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(20000);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 60.0;
    const QString latency = argc > 2 ? QString(argv[2]) : QStringLiteral("100");
    PrivateSoundServer sound;
    QString reason;
    if (!sound.start(&reason)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(reason));
        return 1;
    }
    QTemporaryDir dir;
    const QString stream = dir.filePath(QStringLiteral("stream.raw"));
    if (!writeStream(stream, seconds))
        return 1;

    // Ours: the live server records the stream and sends it to the capture client.
    QProcess server;
    server.start(QStringLiteral(SONAVEX_CAPTURE_SERVER), {"--port", "0"});
    if (!server.waitForReadyRead(30000))
        return 1;
    const quint16 port = quint16(server.readLine().mid(int(strlen("listening on 127.0.0.1:"))).trimmed().toUInt());
    Counter counter;
    double serverTime = 0;
    double clientTime = 0;
    {
        MMCaptureClientController client(port, &counter);
        QProcess *player = play(stream, QStringLiteral("Aurivox"));
        waitUntil([&] { return counter.bytes > 0; });
        const double serverBefore = cpuSeconds(server.processId());
        const double clientBefore = clientCpuSeconds();
        player->waitForFinished(int(seconds * 1000) + 60000);
        waitUntil([&] { return counter.ended.load(); });
        serverTime = cpuSeconds(server.processId()) - serverBefore;
        clientTime = clientCpuSeconds() - clientBefore;
        delete player;
    }
    const double oursMinutes = double(counter.bytes) / kFrameBytes / kRate / 60;
    server.terminate();
    server.waitForFinished(10000);

    // parec: the same stream recorded alone from the output it plays into. That output is
    // listened to the way the live server lets the user hear its device (a loopback to another
    // output), so the sound server hands both recorders their blocks at the same pace.
    const QByteArray listener = PrivateSoundServer::pactl({"load-module", "module-null-sink", "sink_name=Listener"});
    const QByteArray loopback = PrivateSoundServer::pactl(
        {"load-module", "module-loopback", "source=Speakers.monitor", "sink=Listener", "source_dont_move=true"});
    if (listener.isEmpty() || loopback.isEmpty()) {
        std::fprintf(stderr, "the sound server did not set up the listened output\n");
        return 1;
    }
    QProcess *player = play(stream, QStringLiteral("Speakers"));
    QByteArray input;
    const QList<QByteArray> sinks = PrivateSoundServer::names(QStringLiteral("sinks"), 1);
    const QByteArray speakers = PrivateSoundServer::names(QStringLiteral("sinks"), 0)
                                    .value(sinks.indexOf("Speakers"));
    waitUntil([&] {
        // The player's stream, not the loopback's (which plays into the listener).
        const QList<QByteArray> inputs = PrivateSoundServer::names(QStringLiteral("sink-inputs"), 0);
        const QList<QByteArray> targets = PrivateSoundServer::names(QStringLiteral("sink-inputs"), 1);
        for (int i = 0; i < inputs.size(); ++i)
            if (targets.value(i) == speakers)
                input = inputs.at(i);
        return !input.isEmpty();
    });
    QProcess parec;
    const QString recorded = dir.filePath(QStringLiteral("parec.raw"));
    parec.setStandardOutputFile(recorded);
    QStringList arguments{"-d", "Speakers.monitor", "--monitor-stream=" + QString::fromLatin1(input), "--raw",
                          "--format=float32le", "--rate=48000", "--channels=2"};
    if (latency != QLatin1String("0"))
        arguments << "--latency-msec=" + latency;
    parec.start(QStringLiteral("parec"), arguments);
    parec.waitForStarted(10000);
    player->waitForFinished(int(seconds * 1000) + 60000);
    const double theirs = cpuSeconds(parec.processId());
    parec.terminate();
    parec.waitForFinished(10000);
    delete player;
    const double theirsMinutes = double(QFileInfo(recorded).size()) / kFrameBytes / kRate / 60;

    const double serverPerMinute = serverTime / oursMinutes;
    const double clientPerMinute = clientTime / oursMinutes;
    const double oursPerMinute = serverPerMinute + clientPerMinute;
    const double theirsPerMinute = theirs / theirsMinutes;
    std::printf("server + client: %.3f s of processor time per minute of sound, %.1f s per hour (%.2f min; "
                "server %.3f, client %.3f)\n",
                oursPerMinute, oursPerMinute * 60, oursMinutes, serverPerMinute, clientPerMinute);
    std::printf("parec alone:     %.3f s of processor time per minute of sound, %.1f s per hour (%.2f min; "
                "latency %s)\n",
                theirsPerMinute, theirsPerMinute * 60, theirsMinutes,
                latency == QLatin1String("0") ? "its own" : qPrintable(latency + " ms"));
    std::printf("ratio: %.2f (goal: at most 1.0)\n", oursPerMinute / theirsPerMinute);
    return 0;
}
