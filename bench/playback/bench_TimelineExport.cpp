// Exports a 60 s 1920 x 1080 timeline of two video layers (the second a quarter of the frame)
// and a sound layer to H.264 and AAC in MP4 through the export thread, then makes the same
// file with the ffmpeg tool's overlay graph and the same encoder settings. Prints both times
// and their ratio (goal: at most 1.3).
#include "playback/composition/QTLPlayManager.h"
#include "playback/export/QTLConverterManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "TimelineFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The timeline counts time in these units, a million per second, so each block below is 60 *
// 1000000 = 60000000 long.
constexpr qint64 kSecond = 1000000;
constexpr int kSeconds = 60;
// Both exports use these two bitrates, so the comparison differs only in how each side composites
// and drives the encoder.
constexpr int kVideoBitrate = 8000000;
constexpr int kAudioBitrate = 128000;

// Runs ffmpeg quietly and lets it overwrite outputs. It waits with no timeout and returns true
// only if the process finished and exited with 0, so a missing ffmpeg binary also gives false.
bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

QBaseMediaInfo layer(int mediaType, const QString& file, double x, double y, double size, bool picture)
{
    QBaseMediaInfo value;
    value.mMediaType = mediaType;
    value.mFilePath = file.toUtf8();
    value.mBWatermarkEnable = picture;
    // Exactly one of the two flags is set: pictures take the watermark path and the sound layer
    // takes the audio background path.
    value.mBAudioBgEnable = !picture;
    if (picture) {
        QImageWatermarkInfo image;
        image.filePath = file;
        image.xpos = x;
        image.ypos = y;
        image.width = image.height = size;
        value.setImageWatermarkInfo(image, false);
    }
    return value;
}

qint64 exportTimeline(const QStringList& clips, const QString& tone, const QString& output)
{
    TimelineFixture timeline(false, false);
    QTrackMediaDelegate delegate;
    QTLPlayManager player(timeline.widget());
    player.setMediaDelegate(&delegate);
    // The 1920 x 1080 format is written back to the player before composition play is chosen, and
    // the export job later reads it from there.
    QMediaFormatInfo format = player.getMediaFormatInfo();
    format.mVwidth = 1920;
    format.mVheight = 1080;
    player.setMediaFormatInfo(format);
    player.setPlayType(QTLPlayManager::CompositionPlay, false);
    // Fixture tracks 0 and 1 hold the two video layers, so the sound layer gets a track of its
    // own.
    QTrackItemChunk* soundTrack = timeline.widget()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    const struct {
        QTrackItemChunk* track;
        blockMediaType type;
        QBaseMediaInfo value;
    } blocks[] = {
        {timeline.track(0), BlockMediaVideo, layer(1, clips[0], 0.5, 0.5, 1, true)},
        {timeline.track(1), BlockMediaVideo, layer(1, clips[1], 0.75, 0.75, 0.25, true)},
        {soundTrack, BlockMediaAudio, layer(2, tone, 0, 0, 0, false)},
    };
    for (const auto& b : blocks) {
        // Each block spans the full 60 s from time 0 on its track, so all three layers overlap for
        // the whole export.
        QMediaBlockChunk* block = timeline.manager()->creatAddBlockChunk(b.track, kSeconds * kSecond, 0, b.type, 0, 0);
        // The media value must be attached before the delegate registers the block. The flags are
        // copied onto the block, and only then is the player refreshed.
        block->setVariant(QVariant::fromValue(b.value));
        delegate.addMediaSettings(block);
        block->setWatermarkEnable(b.value.mBWatermarkEnable);
        block->setAudioBgEnable(b.value.mBAudioBgEnable);
        player.refreshBlockData(block);
    }

    QTLConverterInfo job;
    job.mOutputPath = output;
    job.mFormatName = "mp4";
    job.mMediaDelegate = &delegate;
    job.mTrackManager = timeline.manager();
    job.mPresetDelegate = player.presetMediaDelegate();
    job.mFormat = player.getMediaFormatInfo();
    job.mOutput.mVideoCodec = 28; // H.264
    job.mOutput.mWidth = 1920;
    job.mOutput.mHeight = 1080;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    job.mOutput.mVideoBitrate = kVideoBitrate;
    job.mOutput.mAudioCodec = 86018; // AAC
    job.mOutput.mSampleRate = 44100;
    job.mOutput.mChannels = 2;
    job.mOutput.mAudioBitrate = kAudioBitrate;

    QTLConverterManager manager;
    // state keeps the last reported state, and the loop ends at the first state other than
    // Running.
    int state = 0;
    QEventLoop loop;
    QObject::connect(&manager, &QTLConverterManager::emitConvertState, &loop, [&](int s) {
        state = s;
        if (s != QTLConverterManager::Running)
            loop.quit();
    });
    // The timer starts before startConvert, so thread start-up is counted. If the start fails, the
    // function returns -1 without running the loop.
    QElapsedTimer t;
    t.start();
    if (!manager.startConvert(job))
        return -1;
    loop.exec();
    // Waits for the export thread to end before the manager goes out of scope.
    manager.wait();
    return state == QTLConverterManager::Finished ? t.elapsed() : -1;
}

qint64 exportWithTool(const QStringList& clips, const QString& tone, const QString& output)
{
    QElapsedTimer t;
    t.start();
    // Input 0 is a black 1920 x 1080, 25 fps, 60 s background. Clip a goes over it at 0:0, clip b
    // is scaled to a quarter and overlaid bottom right, and the audio comes from input 3.
    const bool ok = runTool({"-f", "lavfi", "-i", QString("color=c=black:s=1920x1080:r=25:d=%1").arg(kSeconds), "-i",
                             clips[0], "-i", clips[1], "-i", tone, "-filter_complex",
                             "[0:v]format=yuv420p[bg];[bg][1:v]overlay=0:0[x];[2:v]scale=480:270[s];"
                             "[x][s]overlay=1200:675[v]",
                             "-map", "[v]", "-map", "3:a", "-c:v", "libx264", "-b:v", QString::number(kVideoBitrate),
                             "-c:a", "aac", "-b:a", QString::number(kAudioBitrate), "-t", QString::number(kSeconds),
                             output});
    // This time includes starting the ffmpeg process.
    return ok ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TimelineFixture::beforeConstruction();
    QTemporaryDir dir;
    const QString seconds = QString::number(kSeconds);
    const QStringList clips{dir.filePath("a.mp4"), dir.filePath("b.mp4")};
    const QString tone = dir.filePath("tone.m4a");
    std::printf("making %s s of 1080p sources...\n", qPrintable(seconds));
    std::fflush(stdout);
    // The mandelbrot source has no duration of its own, so -t cuts it to 60 s. The sources use the
    // ultrafast preset only to make them quickly.
    if (!runTool({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=" + seconds, "-c:v", "libx264", "-preset",
                  "ultrafast", clips[0]})
        || !runTool({"-f", "lavfi", "-i", "mandelbrot=s=1920x1080:r=25", "-t", seconds, "-c:v", "libx264", "-preset",
                     "ultrafast", clips[1]})
        || !runTool({"-f", "lavfi", "-i", "sine=f=440:r=44100:d=" + seconds, "-ac", "2", "-c:a", "aac", tone})) {
        std::fprintf(stderr, "could not make the sources\n");
        return 1;
    }
    const qint64 ours = exportTimeline(clips, tone, dir.filePath("ours.mp4"));
    const qint64 tool = exportWithTool(clips, tone, dir.filePath("tool.mp4"));
    if (ours < 0 || tool < 0) {
        std::fprintf(stderr, "an export failed (export %lld ms, tool %lld ms)\n", ours, tool);
        return 1;
    }
    // Above 1 means the export thread is slower; for example, 70000 ms against 60000 ms gives
    // 1.17. The goal is only printed, and the program returns 0 either way.
    const double ratio = double(ours) / double(tool);
    std::printf("export thread: %lld ms\nffmpeg -filter_complex: %lld ms\nratio: %.2f (goal: at most 1.3)\n", ours,
                tool, ratio);
    return 0;
}
