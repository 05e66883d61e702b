// Usage: bench_capture_stream [seconds of sound, default 3600] [frames per message, default 512]

#include "capture/channel/CMCaptureFrameData.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMCaptureClientDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

// Counts the bytes and messages that arrive for the segment and times it from the segment's start
// to its end; ended and disconnected are atomic because main polls them in a sleep loop while the
// callbacks set them.
class Counter : public MMCaptureClientDelegate
{
public:
    void CCNewSegment(int64_t, const CMCaptureProcessInfo *, const CMCaptureVideoFormat *,
                      const CMCaptureAudioFormat *) override
    {
        // The clock starts with the segment, so server start-up and connecting are not timed.
        clock.start();
    }
    void CCEndSegment(int64_t) override
    {
        elapsed = clock.nsecsElapsed();
        ended = true;
    }
    void CCRecvFrameData(int64_t, const CMCaptureFrameData *frame) override
    {
        bytes += frame->byteCount;
        ++messages;
    }
    void CCStateChanged(int64_t, bool) override {}
    // Lets main's wait end when the link drops before the segment ends.
    void CCDisconnected() override { disconnected = true; }

    QElapsedTimer clock;
    qint64 elapsed = 0;
    qint64 bytes = 0;
    qint64 messages = 0;
    std::atomic<bool> ended{false};
    std::atomic<bool> disconnected{false};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 3600.0;
    const int frames = argc > 2 ? QString(argv[2]).toInt() : 512;
    constexpr int rate = 48000;
    constexpr int channels = 2;

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("hour.json"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    const QJsonArray steps{
        QJsonObject{{"do", "segment"}, {"id", 1}, {"bundle", "com.example.Player"}, {"format", 3},
                    {"rate", rate}, {"channels", channels}, {"layout", 3}},
        QJsonObject{{"do", "samples"}, {"id", 1}, {"tone", 440}, {"seconds", seconds}, {"frames", frames}},
        QJsonObject{{"do", "end"}, {"id", 1}}};
    file.write(QJsonDocument(QJsonObject{{"steps", steps}}).toJson());
    file.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the server pick a free port, which it prints on its first line.
    server.start(QStringLiteral(SONAVEX_CAPTURE_SERVER),
                 {"--once", "--port", "0", "--script", script});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the capture server did not start\n");
        return 1;
    }
    const quint16 port = quint16(server.readLine().trimmed().split(':').last().toUInt());

    Counter counter;
    {
        // The client lives only for the wait, so it is gone before the server is awaited.
        MMCaptureClientController client(port, &counter);
        while (!counter.ended && !counter.disconnected)
            QThread::msleep(5);
    }
    server.waitForFinished(10000);
    // A disconnect without an end means the figures cover part of the sound only.
    if (!counter.ended) {
        std::fprintf(stderr, "the link ended before the segment did\n");
        return 1;
    }
    // Nanoseconds to seconds; for example, 3600 s of sound received in 12 s prints 300 x real
    // time, and an hour of 48 kHz stereo float is about 1382 MB.
    const double taken = counter.elapsed / 1e9;
    const double megabytes = counter.bytes / 1e6;
    std::printf("%.0f s of %d Hz stereo float (%.0f MB in %lld messages of %d frames) in %.2f s: "
                "%.0f x real time, %.0f MB/s\n",
                seconds, rate, megabytes, static_cast<long long>(counter.messages), frames, taken,
                seconds / taken, megabytes / taken);
    return 0;
}
