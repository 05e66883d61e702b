// Usage: bench_live_capture [seconds of sound a run, default 30] [pairs, default 3]
//                           [parec's latency in ms, default 100]
//
// Plays a 48 kHz stereo stream through a private sound server into the live capture server,
// received by the capture client, which writes it to a file; and the same stream played to the
// output and recorded by parec from that stream alone into a file. Both are counted over the
// whole road, from the start of recording to the last block: ours is the sound server's processor
// time (the device's null sink, its loopback to the output the user hears, the per-stream
// record), the capture server's and the client's; parec's is the sound server's and parec's.
// The two run in turn (A B, then B A) and the figure is the median of the ratios pair by pair,
// of processor time per minute of sound; the sound server's wakes are counted alongside.
//
// parec's default latency is the live server's block (100 ms), so both are woken as often;
// "0" leaves parec its own.

#include "PairedRuns.h"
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
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kRate = 48000;
constexpr int kFrameBytes = 2 * 4; // stereo 32-bit float

// Writes what it receives to a file, as parec does.
class Writer : public MMCaptureClientDelegate
{
public:
    explicit Writer(const QString &path)
        : file(path)
    {
        file.open(QIODevice::WriteOnly);
    }
    void CCNewSegment(int64_t, const CMCaptureProcessInfo *, const CMCaptureVideoFormat *,
                      const CMCaptureAudioFormat *) override {}
    void CCEndSegment(int64_t) override { ended = true; }
    void CCRecvFrameData(int64_t, const CMCaptureFrameData *frame) override
    {
        file.write(reinterpret_cast<const char *>(frame->samples), frame->byteCount);
        bytes += frame->byteCount;
    }
    void CCStateChanged(int64_t, bool) override {}
    void CCDisconnected() override {}

    QFile file;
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

// How often the threads of a process have been put on a processor so far. Each wake of the
// sound server costs a few system calls; where those are dear (a virtual machine, whose processor
// time also varies run to run far more than this count does) they are most of its time.
qint64 wakes(qint64 pid)
{
    qint64 sum = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            sum += stat.readAll().split(' ').value(2).trimmed().toLongLong();
    }
    return sum;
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

// The child of this process with that name: the private sound server.
qint64 childNamed(const QByteArray &name)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == name && fields.value(1).toLongLong() == getpid())
            return pid;
    }
    return 0;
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

struct Run
{
    double cpu = -1;     // seconds, the whole road
    double sound = 0;    // seconds of the sound server's share
    qint64 soundWakes = 0; // of the sound server's threads
    double minutes = 0;  // of sound received
};

// Ours: the live server records the stream and sends it to the capture client, which writes it.
Run ours(const QString &stream, const QString &dir, qint64 soundServer, double seconds)
{
    Run run;
    QProcess server;
    server.start(QStringLiteral(SONAVEX_CAPTURE_SERVER), {"--port", "0"});
    if (!server.waitForReadyRead(30000))
        return run;
    const quint16 port = quint16(server.readLine().mid(int(strlen("listening on 127.0.0.1:"))).trimmed().toUInt());
    Writer writer(dir + QStringLiteral("/ours.raw"));
    {
        MMCaptureClientController client(port, &writer);
        // The device and its loopback are in place once the server listens.
        const double soundBefore = cpuSeconds(soundServer);
        const qint64 wakesBefore = wakes(soundServer);
        const double serverBefore = cpuSeconds(server.processId());
        const double clientBefore = clientCpuSeconds();
        QProcess *player = play(stream, QStringLiteral("Aurivox"));
        player->waitForFinished(int(seconds * 1000) + 60000);
        waitUntil([&] { return writer.ended.load(); });
        run.sound = cpuSeconds(soundServer) - soundBefore;
        run.soundWakes = wakes(soundServer) - wakesBefore;
        run.cpu = run.sound + cpuSeconds(server.processId()) - serverBefore + clientCpuSeconds() - clientBefore;
        delete player;
    }
    run.minutes = double(writer.bytes) / kFrameBytes / kRate / 60;
    server.terminate();
    server.waitForFinished(10000);
    QFile::remove(writer.file.fileName());
    return run;
}

// parec: the same stream played to the output the user hears, recorded alone into a file.
Run theirs(const QString &stream, const QString &dir, qint64 soundServer, double seconds, const QString &latency)
{
    Run run;
    QProcess *player = play(stream, QStringLiteral("Speakers"));
    QByteArray input;
    const QList<QByteArray> sinks = PrivateSoundServer::names(QStringLiteral("sinks"), 1);
    const QByteArray speakers = PrivateSoundServer::names(QStringLiteral("sinks"), 0).value(sinks.indexOf("Speakers"));
    waitUntil([&] {
        const QList<QByteArray> inputs = PrivateSoundServer::names(QStringLiteral("sink-inputs"), 0);
        const QList<QByteArray> targets = PrivateSoundServer::names(QStringLiteral("sink-inputs"), 1);
        for (int i = 0; i < inputs.size(); ++i)
            if (targets.value(i) == speakers)
                input = inputs.at(i);
        return !input.isEmpty() || player->state() == QProcess::NotRunning;
    });
    QProcess parec;
    const QString recorded = dir + QStringLiteral("/parec.raw");
    parec.setStandardOutputFile(recorded);
    QStringList arguments{"-d", "Speakers.monitor", "--monitor-stream=" + QString::fromLatin1(input), "--raw",
                          "--format=float32le", "--rate=48000", "--channels=2"};
    if (latency != QLatin1String("0"))
        arguments << "--latency-msec=" + latency;
    // Counted from parec's start: what plays before it is not in its file.
    const double soundBefore = cpuSeconds(soundServer);
    const qint64 wakesBefore = wakes(soundServer);
    parec.start(QStringLiteral("parec"), arguments);
    parec.waitForStarted(10000);
    player->waitForFinished(int(seconds * 1000) + 60000);
    // The stream's end reaches parec one block later at most.
    usleep(200000);
    run.sound = cpuSeconds(soundServer) - soundBefore;
    run.soundWakes = wakes(soundServer) - wakesBefore;
    run.cpu = run.sound + cpuSeconds(parec.processId());
    parec.terminate();
    parec.waitForFinished(10000);
    delete player;
    run.minutes = double(QFileInfo(recorded).size()) / kFrameBytes / kRate / 60;
    QFile::remove(recorded);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 30.0;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString latency = argc > 3 ? QString(argv[3]) : QStringLiteral("100");
    PrivateSoundServer sound;
    QString reason;
    if (!sound.start(&reason)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(reason));
        return 1;
    }
    const qint64 soundServer = childNamed("pulseaudio");
    QTemporaryDir dir;
    const QString stream = dir.filePath(QStringLiteral("stream.raw"));
    if (!soundServer || !writeStream(stream, seconds))
        return 1;

    PairedRuns perMinute, soundShare, soundWakes;
    for (int pair = 0; pair < pairs; ++pair) {
        Run a, b;
        if (PairedRuns::aFirst(pair)) {
            a = ours(stream, dir.path(), soundServer, seconds);
            b = theirs(stream, dir.path(), soundServer, seconds, latency);
        } else {
            b = theirs(stream, dir.path(), soundServer, seconds, latency);
            a = ours(stream, dir.path(), soundServer, seconds);
        }
        if (a.cpu < 0 || b.cpu < 0 || a.minutes <= 0 || b.minutes <= 0) {
            std::fprintf(stderr, "a run did not record\n");
            return 1;
        }
        perMinute.add(a.cpu / a.minutes, b.cpu / b.minutes);
        soundShare.add(a.sound / a.minutes, b.sound / b.minutes);
        soundWakes.add(a.soundWakes / a.minutes, b.soundWakes / b.minutes);
        std::printf("pair %d: ours %.3f s per minute of sound (%.2f min; sound server %.3f), parec %.3f (%.2f min; "
                    "sound server %.3f)\n",
                    pair + 1, a.cpu / a.minutes, a.minutes, a.sound / a.minutes, b.cpu / b.minutes, b.minutes,
                    b.sound / b.minutes);
        std::fflush(stdout);
    }
    std::printf("parec's latency: %s\n", latency == QLatin1String("0") ? "its own" : qPrintable(latency + " ms"));
    perMinute.print("processor time per minute of sound, the whole road", "ours", "parec", "s");
    std::printf("  per hour: ours %.1f s, parec %.1f s; goal: ratio at most 1.0\n", perMinute.medianA() * 60,
                perMinute.medianB() * 60);
    soundShare.print("of which the sound server's", "ours", "parec", "s");
    soundWakes.print("the sound server's wakes", "ours", "parec", "per minute of sound");
    return 0;
}
