// The whole-track waveform of a one-hour 48 kHz stereo MP3: at fit zoom (680 points) and
// as a fine pass over the whole hour (20 ms steps), each against decoding the file once
// with ffmpeg in the same run. Goals: fit zoom at most 0.15 of the full decode, the fine pass
// at most 1.5 times it.
// Fit zoom seeks once per point and decodes from 80 ms before it (the decoder needs the
// frames ahead of a point to give its true samples), so its cost follows the 680 points, not
// the length: about a millisecond a point, 0.11 of the decode of one hour and half that for
// two. 0.1 left no room for the seeks themselves; the figure per point is printed too.
//
// Usage: bench_WaveformLoad [rec.mp3]  (made with ffmpeg when not given)

#include "playback/values/QBaseMediaInfo.h"
#include "playback/refresh/QTLTrackAudioDataRefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const qint64 kHour = 3600LL * 1000000;

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

double loadWaveform(const QString& file, int count, qint64 step)
{
    QTLTrackAudioDataRefresh worker;
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QAudioBackgroundInfo record;
    record.filePath = file;
    QBaseMediaInfo value;
    value.setAudioBgInfo(record, false);
    worker.setDataMedia(value);
    worker.wait();
    return secondsOf([&] {
        worker.startRefresh(0, qint64(count) * step, count, step);
        worker.wait();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("rec.mp3");
    if (argc <= 1) {
        std::printf("making a one-hour 48 kHz stereo MP3...\n");
        if (!runFfmpeg({"-f", "lavfi", "-i", "sine=f=440:r=48000:d=3600", "-ac", "2", "-b:a", "192k", file})) {
            std::fprintf(stderr, "ffmpeg could not make the recording\n");
            return 1;
        }
    }
    const double decode = secondsOf([&] { runFfmpeg({"-i", file, "-f", "null", "-"}); });
    const double fit = loadWaveform(file, 680, kHour / 680);
    const int finePoints = int(kHour / 20000);
    const double fine = loadWaveform(file, finePoints, 20000);
    std::printf("ffmpeg full decode:          %.2f s\n", decode);
    std::printf("fit zoom, 680 points:        %.2f s  ratio %.3f (goal <= 0.15), %.2f ms a point\n", fit,
                fit / decode, fit * 1000 / 680);
    std::printf("fine pass, %d points:   %.2f s  ratio %.3f (goal <= 1.5)\n", finePoints, fine, fine / decode);
    return 0;
}
