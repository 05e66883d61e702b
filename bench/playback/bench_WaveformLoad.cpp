// The whole-track waveform of 48 kHz stereo MP3s of several lengths: at fit zoom (680 points over
// the file's length) and as a fine pass over the whole file (20 ms steps), each against decoding
// the file once with ffmpeg. The three run in turn (the order alternating), and each ratio is the
// median of the ratios run by run. Goals: fit zoom at most 0.15 of the full decode of an hour,
// the fine pass at most 1.5 times it. Then how each cost grows with the length: the exponent of
// the growth between the shortest and the longest file (1: in proportion to the length, 0: not
// at all).
// Fit zoom seeks once per point and decodes from 80 ms before it (the decoder needs the
// frames ahead of a point to give its true samples), so its cost follows the 680 points, not
// the length: about a millisecond a point, 0.11 of the decode of one hour and half that for
// two. 0.1 left no room for the seeks themselves; the figure per point is printed too.
//
// Usage: bench_WaveformLoad [runs] [minutes or file.mp3 ...]
//        (default 3 runs of files of 15, 30 and 60 minutes, made with ffmpeg)

#include "PairedRuns.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/refresh/QTLTrackAudioDataRefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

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

// The file's length in microseconds, as ffprobe reads it; 0 when it cannot.
qint64 lengthOf(const QString& file)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        return 0;
    return qint64(probe.readAllStandardOutput().trimmed().toDouble() * 1e6);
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

struct Length
{
    QString file;
    qint64 length = 0;
    PairedRuns fit, fine; // against the decode
};

// The exponent of cost against length between the first and the last file.
double growth(double shortCost, double longCost, qint64 shortLength, qint64 longLength)
{
    return std::log(longCost / shortCost) / std::log(double(longLength) / double(shortLength));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QStringList given;
    for (int i = 2; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (given.isEmpty())
        given = QStringList{"15", "30", "60"};
    std::vector<Length> lengths;
    for (const QString& item : qAsConst(given)) {
        Length entry;
        bool minutes = false;
        const double count = item.toDouble(&minutes);
        entry.file = minutes ? dir.filePath(QStringLiteral("rec-%1.mp3").arg(item)) : item;
        if (minutes) {
            std::printf("making a %g-minute 48 kHz stereo MP3...\n", count);
            std::fflush(stdout);
            const QString sine = QStringLiteral("sine=f=440:r=48000:d=%1").arg(count * 60);
            if (!runFfmpeg({"-f", "lavfi", "-i", sine, "-ac", "2", "-b:a", "192k", entry.file})) {
                std::fprintf(stderr, "ffmpeg could not make the recording\n");
                return 1;
            }
        }
        entry.length = lengthOf(entry.file);
        if (entry.length <= 0) {
            std::fprintf(stderr, "cannot read the length of %s\n", qPrintable(entry.file));
            return 1;
        }
        lengths.push_back(entry);
    }
    std::sort(lengths.begin(), lengths.end(), [](const Length& a, const Length& b) { return a.length < b.length; });

    for (Length& entry : lengths) {
        const int finePoints = int(entry.length / 20000);
        for (int run = 0; run < runs; ++run) {
            double decode = 0, fit = 0, fine = 0;
            auto decodeOnce = [&] { decode = secondsOf([&] { runFfmpeg({"-i", entry.file, "-f", "null", "-"}); }); };
            if (PairedRuns::aFirst(run)) {
                fit = loadWaveform(entry.file, 680, entry.length / 680);
                fine = loadWaveform(entry.file, finePoints, 20000);
                decodeOnce();
            } else {
                decodeOnce();
                fine = loadWaveform(entry.file, finePoints, 20000);
                fit = loadWaveform(entry.file, 680, entry.length / 680);
            }
            entry.fit.add(fit, decode);
            entry.fine.add(fine, decode);
        }
        std::printf("%.1f min: ffmpeg full decode %.2f s\n", entry.length / 60e6, entry.fit.medianB());
        std::printf("  fit zoom, 680 points: %.2f s, %.2f ms a point; paired ratio %.3f (%.3f to %.3f; goal <= 0.15 at an hour)\n",
                    entry.fit.medianA(), entry.fit.medianA() * 1000 / 680, entry.fit.ratio(), entry.fit.lowestRatio(),
                    entry.fit.highestRatio());
        std::printf("  fine pass, %d points: %.2f s; paired ratio %.3f (%.3f to %.3f; goal <= 1.5)\n", finePoints,
                    entry.fine.medianA(), entry.fine.ratio(), entry.fine.lowestRatio(), entry.fine.highestRatio());
        std::fflush(stdout);
    }
    if (lengths.size() > 1) {
        const Length& first = lengths.front();
        const Length& last = lengths.back();
        std::printf("growth with the length (%.1f to %.1f min; exponent 1: in proportion, 0: none): decode %.2f, "
                    "fit zoom %.2f, fine pass %.2f\n",
                    first.length / 60e6, last.length / 60e6,
                    growth(first.fit.medianB(), last.fit.medianB(), first.length, last.length),
                    growth(first.fit.medianA(), last.fit.medianA(), first.length, last.length),
                    growth(first.fine.medianA(), last.fine.medianA(), first.length, last.length));
    }
    return 0;
}
