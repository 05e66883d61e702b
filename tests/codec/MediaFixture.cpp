/*
 * Makes and inspects media files for the tests by running ffmpeg and ffprobe as child processes,
 * writing into a temporary directory created on first use. The batch helpers share one path:
 * runDealt deals file indices over a few ffmpeg runs, a caller's lambda builds each run's
 * arguments, runSideBySide starts them with at most sideBySide() alive and collects their output
 * from files, and a run that failed is redone one file per run. Parsers then turn the captured
 * text into frame timings, packet spans, hashes or sample counts. A failed tool gives an empty
 * result or -1 instead of an error.
 */
#include "MediaFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace {

// How many runs of a tool go side by side.
int sideBySide()
{
    // At least two, even when the thread count reports one or cannot be found.
    return qMax(2, QThread::idealThreadCount());
}

// The frames in ffmpeg's description of each frame (the ashowinfo filter) whose lines begin with
// `prefix`: each where it begins and how long it lasts at the rate the decoder gives it with. A
// frame follows the one before it; a gap in their times (counted in samples at the frame's rate)
// is sound lost, in whole frames: the demuxers round each frame's time.
QVector<QPair<double, double>> framesDescribed(const QByteArray& described, const QString& prefix)
{
    // Captures the bracketed filter tag, pts_time, rate and nb_samples of each line of the
    // multi-line text.
    static const QRegularExpression frame("^(\\[[^\\]]*\\]).* pts_time:(\\S+) .*rate:(\\d+) nb_samples:(\\d+)",
                                          QRegularExpression::MultilineOption);
    QVector<QPair<double, double>> frames;
    for (QRegularExpressionMatchIterator it = frame.globalMatch(QString::fromLatin1(described)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).startsWith(prefix))
            continue;
        const double rate = m.captured(3).toDouble();
        const double length = m.captured(4).toDouble() / rate;
        // By default a frame starts where the one before it ended.
        double begin = frames.isEmpty() ? 0 : frames.last().first + frames.last().second;
        bool timed = false;
        const double time = m.captured(2).toDouble(&timed);
        // Frames of 1024 samples at 44100 Hz last about 0.02322 s; if the previous one ended at
        // 0.04644 and pts_time reads 0.0929, the gap rounds to 2 frames and begin moves to 0.0929,
        // while jitter under half a frame rounds to 0 and leaves the frames contiguous. A pts_time
        // that does not parse keeps the default.
        if (timed && length > 0)
            begin += qRound((time - begin) / length) * length;
        frames.append({begin, length});
    }
    return frames;
}

// Each line holds two comma-separated numbers; the second becomes the 64-bit member of the pair
// and the first the int, and lines with fewer fields, such as the empty last one, are skipped.
QVector<QPair<qint64, int>> spansListed(const QByteArray& listed)
{
    QVector<QPair<qint64, int>> spans;
    for (const QByteArray& line : listed.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 2)
            spans.append({fields.at(1).toLongLong(), fields.at(0).toInt()});
    }
    return spans;
}

// Only the first audio stream, in csv with no section names.
QStringList spansArguments(const QString& file)
{
    return {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pos,size", "-of", "csv=p=0", file};
}

// Runs ffmpeg over `count` files, dealt to `runs` runs that go side by side; `arguments` makes
// a run's arguments for the files at the places it is given. One file that does not open fails
// the run it shares: a run that failed is run again a file at a time. What the run of each file
// wrote; nothing where even its own run failed.
QVector<std::optional<MediaFixture::Output>> runDealt(int count, int runs,
                                                      const std::function<QStringList(const QVector<int>&)>& arguments)
{
    // The number of runs is at least one and no more than count: 5 files over 2 runs deal [0, 2,
    // 4] and [1, 3].
    QVector<QVector<int>> dealt(qMax(1, qMin(runs, count)));
    for (int i = 0; i < count; ++i)
        dealt[i % dealt.size()] << i;
    QVector<std::optional<MediaFixture::Output>> ran(count);
    while (count > 0 && !dealt.isEmpty()) {
        QVector<QStringList> commands;
        for (const QVector<int>& some : qAsConst(dealt))
            commands << arguments(some);
        const QVector<std::optional<MediaFixture::Output>> outputs = MediaFixture::runSideBySide("ffmpeg", commands);
        QVector<QVector<int>> again;
        for (int r = 0; r < dealt.size(); ++r) {
            for (int i : dealt.at(r)) {
                // A failed run that held one file is not retried and stays empty; those that held
                // more go again one per run, so the loop ends once a pass leaves nothing to redo.
                if (outputs.at(r))
                    ran[i] = outputs.at(r);
                else if (dealt.at(r).size() > 1)
                    again << QVector<int>{i};
            }
        }
        dealt = again;
    }
    return ran;
}

} // namespace

MediaFixture::MediaFixture() = default;

// Created on the first call, so a fixture that never writes makes no directory.
QTemporaryDir& MediaFixture::dir() const
{
    if (!m_dir)
        m_dir = std::make_unique<QTemporaryDir>();
    return *m_dir;
}

QString MediaFixture::make(const QString& name, const QStringList& arguments)
{
    // The output path is appended after the caller's arguments, so these act as input and output
    // options; -y lets a file be remade.
    const QString out = path(name);
    QProcess p;
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    args << arguments << out;
    p.start("ffmpeg", args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("ffmpeg failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return out;
}

bool MediaFixture::makeAll(const QVector<Made>& files)
{
    // Inputs are listed in order so that -map k picks the input of the k-th file in the run; this
    // pairing holds when each file's input adds exactly one input.
    const QVector<std::optional<Output>> ran = runDealt(files.size(), sideBySide(), [&](const QVector<int>& some) {
        QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
        for (int i : some)
            args << files.at(i).input;
        for (int k = 0; k < some.size(); ++k)
            args << "-map" << QString::number(k) << files.at(some.at(k)).output << path(files.at(some.at(k)).name);
        return args;
    });
    // True only when every file's run succeeded; with no files it is true.
    return std::all_of(ran.cbegin(), ran.cend(), [](const std::optional<Output>& run) { return run.has_value(); });
}

QString MediaFixture::tone(const QString& name, double seconds, int rate, int channels, const QStringList& extra)
{
    QStringList args{"-f", "lavfi", "-i",
                     QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
    args << "-ac" << QString::number(channels) << extra;
    return make(name, args);
}

QJsonObject MediaFixture::probe(const QString& file)
{
    QProcess p;
    // Any failure or a timeout of 30 s gives an empty object.
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-show_chapters", file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject MediaFixture::firstStream(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe.value("streams").toArray()) {
        const QJsonObject o = s.toObject();
        // Attached pictures are skipped, since cover art appears as a video stream.
        if (o.value("codec_type").toString() == type && o.value("disposition").toObject().value("attached_pic").toInt() == 0)
            return o;
    }
    return {};
}

QByteArray MediaFixture::decodedMd5(const QString& file, const QString& pcm)
{
    QProcess p;
    // Decodes the first audio stream to the given PCM codec and hashes the samples with ffmpeg's
    // md5 muxer.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:a:0", "-c:a", pcm, "-f", "md5", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().trimmed();
}

bool MediaFixture::runTogether(const QVector<std::function<void()>>& calls)
{
    // The semaphores are shared so that detached threads can still use them after this returns;
    // each thread waits on go so all calls start as close together as possible.
    auto go = std::make_shared<QSemaphore>();
    auto returned = std::make_shared<QSemaphore>();
    for (const std::function<void()>& call : calls)
        std::thread([=] {
            go->acquire();
            call();
            returned->release();
        }).detach();
    go->release(calls.size());
    // False when not every call returned within 20 s; the calls left keep running.
    return returned->tryAcquire(calls.size(), 20000);
}

double MediaFixture::durationOf(const QString& file)
{
    // A missing duration reads as 0.
    return probe(file).value("format").toObject().value("duration").toString().toDouble();
}

QStringList MediaFixture::packetHashes(const QString& file)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a:0", "-c", "copy", "-f", "framemd5", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Each line: stream, dts, pts, duration, size, the data's hash, then any side data's.
    QStringList hashes;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        // Header lines begin with '#'; the sixth field is the packet data's hash.
        if (!line.startsWith('#') && fields.size() >= 6)
            hashes << QString::fromLatin1(fields.at(5).trimmed());
    }
    return hashes;
}

qint64 MediaFixture::decodedSamples(const QString& file)
{
    // This ffmpeg has no -count_samples: the decoded frames' samples are summed.
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "frame=nb_samples", "-of", "csv=p=0", file});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    // A frame with side data gives fields after its count ("1536,").
    qint64 samples = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        samples += line.split(',').first().trimmed().toLongLong();
    return samples;
}

double MediaFixture::decodedSeconds(const QString& file)
{
    return decodedOf({file}).value(file).seconds();
}

double MediaFixture::Decoded::seconds() const
{
    double sum = 0;
    for (const QPair<double, double>& frame : frames)
        sum += frame.second;
    // Only frame lengths are summed, so gaps for lost sound are not counted; -1 when the file was
    // not decoded.
    return decoded ? sum : -1;
}

double MediaFixture::Decoded::secondsFrom(double from) const
{
    double sum = 0;
    // A frame from 0.9 s lasting 0.2 s counts 0.1 s from 1.0; frames that end earlier count 0 and
    // later ones count whole.
    for (const QPair<double, double>& frame : frames)
        sum += qBound(0.0, frame.first + frame.second - from, frame.second);
    return decoded ? sum : -1;
}

QHash<QString, MediaFixture::Decoded> MediaFixture::decodedOf(const QStringList& files)
{
    // ffprobe does not show a decoded frame's rate: the filter that describes each frame does,
    // named after its file.
    const auto describer = [](int i) { return QString("ashowinfo@file%1").arg(i); };
    const QVector<std::optional<Output>> ran = runDealt(files.size(), sideBySide(), [&](const QVector<int>& some) {
        // No -loglevel error here: ashowinfo writes its lines to stderr at info level, and
        // -nostats keeps progress lines out.
        QStringList args{"-hide_banner", "-nostats"};
        for (int i : some)
            args << "-i" << files.at(i);
        for (int k = 0; k < some.size(); ++k)
            args << "-map" << QString("%1:a:0").arg(k) << "-af" << describer(some.at(k)) << "-f" << "null" << "-";
        return args;
    });
    QHash<QString, Decoded> decoded;
    for (int i = 0; i < files.size(); ++i)
        decoded.insert(files.at(i), ran.at(i) ? Decoded{true, framesDescribed(ran.at(i)->err, '[' + describer(i) + ' ')} : Decoded());
    return decoded;
}

QVector<QByteArray> MediaFixture::decodedBytesOf(const QStringList& files, const QStringList& output)
{
    QTemporaryDir outputs;
    const auto outputOf = [&outputs](int i) { return outputs.filePath(QString("%1.raw").arg(i)); };
    // One run first takes every file; if it fails, each file gets a run of its own.
    const QVector<std::optional<Output>> ran = runDealt(files.size(), 1, [&](const QVector<int>& some) {
        QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
        for (int i : some)
            args << "-i" << files.at(i);
        for (int k = 0; k < some.size(); ++k)
            args << "-map" << QString("%1:a:0").arg(k) << output << outputOf(some.at(k));
        return args;
    });
    QVector<QByteArray> decoded;
    for (int i = 0; i < files.size(); ++i) {
        QFile raw(outputOf(i));
        // A failed run or a raw file that cannot be opened gives empty bytes.
        decoded << (ran.at(i) && raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray());
    }
    return decoded;
}

QVector<QPair<qint64, int>> MediaFixture::packetSpans(const QString& file)
{
    return packetSpansOf({file}).value(file);
}

QHash<QString, QVector<QPair<qint64, int>>> MediaFixture::packetSpansOf(const QStringList& files)
{
    QVector<QStringList> runs;
    for (const QString& file : files)
        runs << spansArguments(file);
    // One ffprobe per file, with no dealing and no retry.
    const QVector<std::optional<Output>> ran = runSideBySide("ffprobe", runs);
    QHash<QString, QVector<QPair<qint64, int>>> spans;
    for (int i = 0; i < files.size(); ++i)
        spans.insert(files.at(i), ran.at(i) ? spansListed(ran.at(i)->out) : QVector<QPair<qint64, int>>());
    return spans;
}

QVector<std::optional<MediaFixture::Output>> MediaFixture::runSideBySide(const QString& program, const QVector<QStringList>& runs)
{
    // What a run writes goes to files: a pipe that nobody reads while another run is waited
    // for would hold its writer.
    QTemporaryDir outputs;
    QVector<std::optional<Output>> results(runs.size());
    struct Running {
        int index;
        std::unique_ptr<QProcess> process;
    };
    std::deque<Running> running;
    const auto outputFile = [&outputs](int index, const char* channel) { return outputs.filePath(QString("%1.%2").arg(index).arg(channel)); };
    const auto finishOldest = [&] {
        Running& oldest = running.front();
        QProcess& p = *oldest.process;
        // A run that exits non-zero, crashes or lasts past 10 minutes is killed and its result
        // stays empty, as does one whose output files cannot be read.
        if (p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            QFile out(outputFile(oldest.index, "out"));
            QFile err(outputFile(oldest.index, "err"));
            if (out.open(QIODevice::ReadOnly) && err.open(QIODevice::ReadOnly))
                results[oldest.index] = Output{out.readAll(), err.readAll()};
        } else {
            p.kill();
            p.waitForFinished();
        }
        running.pop_front();
    };
    for (int i = 0; i < runs.size(); ++i) {
        // Keeps at most sideBySide() runs alive and always finishes the oldest first, even when a
        // later run has already ended.
        if (int(running.size()) >= sideBySide())
            finishOldest();
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(outputFile(i, "out"));
        p->setStandardErrorFile(outputFile(i, "err"));
        // A program that fails to start never finishes, so its result stays empty.
        p->start(program, runs.at(i));
        running.push_back(Running{i, std::move(p)});
    }
    while (!running.empty())
        finishOldest();
    // Results are indexed like runs.
    return results;
}

double MediaFixture::playedSeconds(const QString& file)
{
    const qint64 samples = decodedSamples(file);
    if (samples < 0)
        return -1;
    const QJsonObject probed = probe(file);
    // ffprobe's JSON gives the sample rate as a string.
    const double rate = firstStream(probed, "audio").value("sample_rate").toString().toDouble();
    if (rate <= 0)
        return -1;
    double seconds = double(samples) / rate;
    // This ffmpeg drops an MP4's priming but decodes its padding.
    const QJsonObject format = probed.value("format").toObject();
    // Formats whose name starts with mov,mp4 are capped at the container's duration to leave out
    // the padding that is decoded.
    if (format.value("format_name").toString().startsWith("mov,mp4"))
        seconds = qMin(seconds, format.value("duration").toString().toDouble());
    return seconds;
}
