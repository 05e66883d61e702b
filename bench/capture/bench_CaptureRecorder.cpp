// Usage: bench_capture_recorder [seconds of sound, default 3600] [seconds per burst, default 60]
//
// Sound of 48 kHz stereo float from our capture server (on the channel's first port, 13035)
// through the capture client, the capture controller, the per-segment recorder (MP3 at
// 320 kbit/s) and the waveform; then the same samples through the bare encoder of the codec
// library, in the same process. Prints the processor time of both, the growth of the peak
// resident memory during the capture scaled to an hour, and the ratio of processor times.
// The server sends in bursts with pauses, paced so that the encoder queue never overflows.

#include "ChannelPortsLock.h"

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

#include <cmath>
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

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

// The server's tone: a sine of 440 Hz at amplitude 0.5, the same in both channels.
void fillTone(QByteArray& block, qint64 firstFrame, int frames)
{
    block.resize(frames * kChannels * int(sizeof(float)));
    auto* out = reinterpret_cast<float*>(block.data());
    for (int i = 0; i < frames; ++i) {
        const float value = float(0.5 * std::sin(2 * M_PI * 440.0 * double(firstFrame + i) / kRate));
        for (int c = 0; c < kChannels; ++c)
            *out++ = value;
    }
}

// The same samples through the codec library alone: track, converter, end frame.
bool bareEncoder(const QString& path, qint64 totalFrames)
{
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
    QByteArray block;
    for (qint64 at = 0; ok && at < totalFrames; at += kFrames) {
        const int frames = int(std::min<qint64>(kFrames, totalFrames - at));
        fillTone(block, at, frames);
        while (Track_GetQueueSize(track) > 0x4000000)
            QThread::msleep(5);
        CodecFrame frame = MediaFrame_Create();
        MediaFrame_SetSampleFormat(frame, 3);
        MediaFrame_SetSampleRate(frame, kRate);
        MediaFrame_SetChannels(frame, kChannels);
        MediaFrame_SetChannelLayout(frame, 3);
        MediaFrame_SetSamples(frame, block.constData(), frames);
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
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 3600.0;
    const double burst = argc > 2 ? QString(argv[2]).toDouble() : 60.0;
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
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(SONAVEX_CAPTURE_SERVER), {"--once", "--script", script});
    if (!server.waitForReadyRead(10000) || !server.readLine().startsWith("listening on 127.0.0.1:13035")) {
        std::fprintf(stderr, "the capture server did not start on port 13035\n");
        return 1;
    }

    QXBBaseFormatSetting setting;
    setting.setForamtInfo(mp3());
    QXBFormatSettingSubject subject;
    subject.setFormatSetting(&setting);

    QCaptureMediaChunk* row = nullptr;
    QEventLoop loop;
    const long peakBefore = peakKilobytes();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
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
        controller.setCaptureApp(dir.filePath("Player.app"), target);
        controller.startCapture();
        loop.exec();
        controller.stopConvert();
        subject.detach(&controller);
    }
    const double captureCpu = cpuSeconds() - cpuBefore;
    const double captureWall = wall.elapsed() / 1000.0;
    const long growth = peakKilobytes() - peakBefore;
    server.waitForFinished(10000);
    if (!row) {
        std::fprintf(stderr, "no recording was made\n");
        return 1;
    }
    const bool dropped = row->isIncomplete();
    const double recorded = row->duration() / 1e6;
    QFile::remove(QString::fromStdString(row->getLocation()));
    delete row;

    const double bareBefore = cpuSeconds();
    if (!bareEncoder(dir.filePath("bare.mp3"), totalFrames)) {
        std::fprintf(stderr, "the bare encoder failed\n");
        return 1;
    }
    const double bareCpu = cpuSeconds() - bareBefore;

    std::printf("%.0f s of 48 kHz stereo float to MP3 320k (%.0f s recorded%s, %.0f s wall)\n", seconds, recorded,
                dropped ? ", SOUND DROPPED" : "", captureWall);
    std::printf("capture road: %.2f s CPU; bare encoder: %.2f s CPU; ratio %.3f (goal at most 1.1)\n", captureCpu,
                bareCpu, captureCpu / bareCpu);
    std::printf("peak memory growth: %.1f MB, %.1f MB per hour (goal under 50)\n", growth / 1024.0,
                growth / 1024.0 * 3600.0 / seconds);
    return 0;
}
