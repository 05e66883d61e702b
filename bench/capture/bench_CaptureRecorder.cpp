// Usage: bench_capture_recorder [seconds of sound, default 600] [seconds per burst, default 60]
//                               [pairs, default 3]
//
// Sound of 48 kHz stereo float from our capture server (on the channel's first port, 13035)
// through the capture client, the capture controller, the per-segment recorder (MP3 at
// 320 kbit/s) and the waveform; then the same samples through the bare encoder of the codec
// library, in the same process. The two run in turn (A B, then B A), and the ratio of processor
// times is the median of the ratios pair by pair. The bare encoder is handed samples made before
// its clock starts, as the capture road is handed the server's. The resident memory is sampled
// every second of each capture: printed are its plateau (the median over the second half of the
// capture) and the growth over that half (the slope of a straight line through the samples,
// per hour of sound), not a short run's peak scaled to an hour.
// The server sends in bursts with pauses, paced so that the encoder queue never overflows.
// Where another program holds the port, run it in a network of its own:
//   unshare -rn sh -c 'ip link set lo up && exec bench_capture_recorder'

#include "ChannelPortsLock.h"
#include "PairedRuns.h"

#include "capture/engine/QAudioCaptureThread.h"
#include "capture/engine/QAudioConverter.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/codec/Codrava.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrames = 512;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident memory of this process now, in kilobytes.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QXBFormatInfo mp3()
{
    QXBFormatInfo format;
    format.m_audioOnly = true;
    format.m_formatName = "mp3";
    format.m_suffix = "mp3";
    format.m_audioEncoder = "MP3 ";
    format.m_audioBitrate = 320000;
    format.m_sampleRate = 48000;
    format.m_channels = 2;
    return format;
}

// One second of the server's tone: a sine of 440 Hz at amplitude 0.5, the same in both channels,
// and a block more, so that any block from within the second reads on without a wrap. 440 whole
// periods a second: the second repeats.
QByteArray toneTable()
{
    QByteArray table((kRate + kFrames) * kChannels * int(sizeof(float)), Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(table.data());
    for (int i = 0; i < kRate + kFrames; ++i) {
        const float value = float(0.5 * std::sin(2 * M_PI * 440.0 * double(i) / kRate));
        for (int c = 0; c < kChannels; ++c)
            *out++ = value;
    }
    return table;
}

// The same samples through the codec library alone: track, converter, end frame. Returns the
// processor time it took, negative when it failed.
double bareEncoder(const QString& path, qint64 totalFrames, const QByteArray& tone)
{
    const double before = cpuSeconds();
    CodecOutputParams params = Param_Create();
    Param_SetVideoCodec(params, 0);
    Param_SetAudioCodec(params, 86017);
    Param_SetChannels(params, kChannels);
    Param_SetSampleRate(params, kRate);
    Param_SetAudioBitrate(params, 320000);
    CodecConverter converter = Converter_Create(-193);
    CodecTrack track = Track_Create(2);
    Track_SetCodecTag(track, 0x4D524641);
    Track_SetSampleRate(track, kRate);
    Track_SetChannels(track, kChannels);
    Track_SetFormat(track, 3);
    Track_SetBitsPerSample(track, 32);
    Track_SetChannelLayout(track, 3);
    const QByteArray target = path.toUtf8();
    bool ok = Converter_OpenTracks(converter, nullptr, track, nullptr, target.constData(), "mp3", params) == 1
        && Converter_Start(converter) == 1;
    const auto* samples = reinterpret_cast<const float*>(tone.constData());
    for (qint64 at = 0; ok && at < totalFrames; at += kFrames) {
        const int frames = int(std::min<qint64>(kFrames, totalFrames - at));
        while (Track_GetQueueSize(track) > 0x4000000)
            QThread::msleep(5);
        CodecFrame frame = MediaFrame_Create();
        MediaFrame_SetSampleFormat(frame, 3);
        MediaFrame_SetSampleRate(frame, kRate);
        MediaFrame_SetChannels(frame, kChannels);
        MediaFrame_SetChannelLayout(frame, 3);
        MediaFrame_SetSamples(frame, samples + (at % kRate) * kChannels, frames);
        MediaFrame_SetTime(frame, at * 1000000 / kRate);
        Track_PushFrame(track, frame);
        MediaFrame_Release(frame);
    }
    CodecFrame end = MediaFrame_Create();
    MediaFrame_SetSampleFormat(end, 3);
    MediaFrame_SetSampleRate(end, kRate);
    MediaFrame_SetChannels(end, kChannels);
    MediaFrame_SetSamples(end, nullptr, 0);
    Track_PushFrame(track, end);
    MediaFrame_Release(end);
    while (ok && !Converter_IsFinished(converter))
        QThread::msleep(20);
    Converter_Stop(converter);
    Converter_Close(converter);
    Converter_Release(converter);
    Track_Release(track);
    Param_Release(params);
    QFile::remove(path);
    return ok ? cpuSeconds() - before : -1;
}

struct Capture
{
    double cpu = -1;
    double wall = 0;
    double recorded = 0;
    bool dropped = false;
    // (seconds into the capture, resident kilobytes), once a second.
    QVector<QPointF> memory;
};

// One capture of the server's script through the capture controller and its recorder.
Capture capture(const QString& script, const QString& app, QXBFormatSettingSubject& subject)
{
    Capture result;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(SONAVEX_CAPTURE_SERVER), {"--once", "--script", script});
    if (!server.waitForReadyRead(10000) || !server.readLine().startsWith("listening on 127.0.0.1:13035")) {
        std::fprintf(stderr, "the capture server did not start on port 13035\n");
        return result;
    }
    QCaptureMediaChunk* row = nullptr;
    QEventLoop loop;
    QElapsedTimer wall;
    wall.start();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        result.memory << QPointF(wall.elapsed() / 1000.0, double(residentKilobytes()));
    });
    const double cpuBefore = cpuSeconds();
    {
        QAudioCaptureThread controller;
        subject.attach(&controller);
        QObject::connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, &controller,
                         [&row](QCaptureMediaChunk* record) { row = record; });
        QObject::connect(&controller, &QAudioCaptureThread::emitChunkStateChanged, &controller,
                         [&loop](QCaptureMediaChunk* record) {
                             if (record->state() == QCaptureMediaChunk::Captured)
                                 loop.quit();
                         });
        QAppItem target;
        controller.setCaptureApp(app, target);
        controller.startCapture();
        sampler.start(1000);
        loop.exec();
        sampler.stop();
        controller.stopConvert();
        subject.detach(&controller);
    }
    result.cpu = cpuSeconds() - cpuBefore;
    result.wall = wall.elapsed() / 1000.0;
    server.waitForFinished(10000);
    if (!row) {
        std::fprintf(stderr, "no recording was made\n");
        result.cpu = -1;
        return result;
    }
    result.dropped = row->isIncomplete();
    result.recorded = row->duration() / 1e6;
    QFile::remove(QString::fromStdString(row->getLocation()));
    delete row;
    return result;
}

// The plateau (median over the second half) and the growth over that half, in megabytes and
// megabytes per hour of sound (the capture runs faster than the sound: the slope per second of
// capture is spread over the recorded length).
void memoryOf(const Capture& run, double* plateau, double* perHour)
{
    const QVector<QPointF> half = run.memory.mid(run.memory.size() / 2);
    *plateau = 0;
    *perHour = 0;
    if (half.isEmpty())
        return;
    std::vector<double> values;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const QPointF& p : half) {
        values.push_back(p.y());
        sx += p.x();
        sy += p.y();
        sxx += p.x() * p.x();
        sxy += p.x() * p.y();
    }
    *plateau = PairedRuns::median(values) / 1024;
    const double n = half.size();
    if (half.size() < 2 || run.recorded <= 0)
        return;
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx); // kilobytes per second of capture
    *perHour = slope / 1024 * run.wall / run.recorded * 3600;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 600.0;
    const double burst = argc > 2 ? QString(argv[2]).toDouble() : 60.0;
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const qint64 totalFrames = qint64(seconds * kRate + 0.5);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Player.app/Contents"));
    QFile plist(dir.filePath("Player.app/Contents/Info.plist"));
    plist.open(QIODevice::WriteOnly);
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                "<string>com.example.Player</string></dict></plist>\n");
    plist.close();

    // The tone is sent in bursts; each pause lets the encoder drain what the burst queued.
    QJsonArray steps{QJsonObject{{"do", "segment"}, {"id", 1}, {"bundle", "com.example.Player"}, {"format", 3},
                                 {"rate", kRate}, {"channels", kChannels}, {"layout", 3}},
                     QJsonObject{{"do", "wait"}, {"seconds", 1.0}}};
    for (double sent = 0; sent < seconds; sent += burst) {
        steps.append(QJsonObject{{"do", "samples"}, {"id", 1}, {"tone", 440}, {"seconds", std::min(burst, seconds - sent)},
                                 {"frames", kFrames}});
        steps.append(QJsonObject{{"do", "wait"}, {"seconds", burst / 30}});
    }
    steps.append(QJsonObject{{"do", "end"}, {"id", 1}});
    const QString script = dir.filePath("session.json");
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(QJsonObject{{"steps", steps}}).toJson());
    file.close();

    platform::InMemoryAudioDeviceBackend devices;
    platform::AudioDevice speakers;
    speakers.id = 1;
    speakers.name = "Speakers";
    speakers.outputStreams = 1;
    devices.addDevice(speakers);
    platform::AudioDevice aurivox = speakers;
    aurivox.id = 2;
    aurivox.name = "Aurivox";
    devices.addDevice(aurivox);
    platform::AudioDeviceBackend::install(&devices);

    // Test runs use the same ports: take turns with them.
    const auto ports = lockChannelPorts();

    QXBBaseFormatSetting setting;
    setting.setForamtInfo(mp3());
    QXBFormatSettingSubject subject;
    subject.setFormatSetting(&setting);
    const QByteArray tone = toneTable();

    PairedRuns cpu;
    std::vector<double> plateaus, growths;
    for (int pair = 0; pair < pairs; ++pair) {
        Capture road;
        double bare = 0;
        if (PairedRuns::aFirst(pair)) {
            road = capture(script, dir.filePath("Player.app"), subject);
            bare = bareEncoder(dir.filePath("bare.mp3"), totalFrames, tone);
        } else {
            bare = bareEncoder(dir.filePath("bare.mp3"), totalFrames, tone);
            road = capture(script, dir.filePath("Player.app"), subject);
        }
        if (road.cpu < 0 || bare < 0) {
            std::fprintf(stderr, "the %s failed\n", road.cpu < 0 ? "capture" : "bare encoder");
            return 1;
        }
        cpu.add(road.cpu, bare);
        double plateau = 0, perHour = 0;
        memoryOf(road, &plateau, &perHour);
        plateaus.push_back(plateau);
        growths.push_back(perHour);
        std::printf("pair %d: capture road %.2f s CPU, %.0f s recorded%s, %.0f s wall; bare encoder %.2f s CPU; "
                    "memory plateau %.1f MB, growth %.1f MB per hour\n",
                    pair + 1, road.cpu, road.recorded, road.dropped ? " (SOUND DROPPED)" : "", road.wall, bare, plateau,
                    perHour);
        std::fflush(stdout);
    }
    std::printf("%.0f s of 48 kHz stereo float to MP3 320k, %d pairs\n", seconds, pairs);
    cpu.print("processor time", "capture road", "bare encoder", "s");
    std::printf("goal: ratio at most 1.1\n");
    std::printf("resident memory during the capture: plateau %.1f MB, growth %.1f MB per hour of sound (medians "
                "over the captures; goal: growth under 50)\n",
                PairedRuns::median(plateaus), PairedRuns::median(growths));
    return 0;
}
