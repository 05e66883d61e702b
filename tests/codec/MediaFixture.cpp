#include "MediaFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <deque>
#include <memory>
#include <thread>

namespace {

// How many runs of a tool go side by side.
int sideBySide()
{
    return qMax(2, QThread::idealThreadCount());
}

// The decoded seconds in ffmpeg's description of each frame (the ashowinfo filter) whose lines
// begin with `prefix`: each frame at the rate the decoder gives it with.
double secondsDescribed(const QByteArray& described, const QString& prefix)
{
    static const QRegularExpression frame("^(\\[[^\\]]*\\]).*rate:(\\d+) nb_samples:(\\d+)",
                                          QRegularExpression::MultilineOption);
    double seconds = 0;
    for (QRegularExpressionMatchIterator it = frame.globalMatch(QString::fromLatin1(described)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).startsWith(prefix))
            seconds += m.captured(3).toDouble() / m.captured(2).toDouble();
    }
    return seconds;
}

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

QStringList spansArguments(const QString& file)
{
    return {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pos,size", "-of", "csv=p=0", file};
}

// The files in `count` groups of nearly one size.
QVector<QStringList> dealt(const QStringList& files, int count)
{
    QVector<QStringList> groups(qMin(count, files.size()));
    for (int i = 0; i < files.size(); ++i)
        groups[i % groups.size()] << files.at(i);
    return groups;
}

} // namespace

MediaFixture::MediaFixture() = default;

QTemporaryDir& MediaFixture::dir() const
{
    if (!m_dir)
        m_dir = std::make_unique<QTemporaryDir>();
    return *m_dir;
}

QString MediaFixture::make(const QString& name, const QStringList& arguments)
{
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
    QVector<QStringList> runs;
    for (int first = 0, group = qMax(1, int(files.size() + sideBySide() - 1) / sideBySide()); first < files.size(); first += group) {
        QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
        const QVector<Made> some = files.mid(first, group);
        for (const Made& made : some)
            args << made.input;
        for (int i = 0; i < some.size(); ++i)
            args << "-map" << QString::number(i) << some.at(i).output << path(some.at(i).name);
        runs << args;
    }
    bool made = true;
    for (const std::optional<Output>& run : runSideBySide("ffmpeg", runs))
        made = made && run.has_value();
    return made;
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
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-show_chapters", file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject MediaFixture::firstStream(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe.value("streams").toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value("codec_type").toString() == type && o.value("disposition").toObject().value("attached_pic").toInt() == 0)
            return o;
    }
    return {};
}

QByteArray MediaFixture::decodedMd5(const QString& file, const QString& pcm)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:a:0", "-c:a", pcm, "-f", "md5", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().trimmed();
}

bool MediaFixture::runTogether(const QVector<std::function<void()>>& calls)
{
    auto go = std::make_shared<QSemaphore>();
    auto returned = std::make_shared<QSemaphore>();
    for (const std::function<void()>& call : calls)
        std::thread([=] {
            go->acquire();
            call();
            returned->release();
        }).detach();
    go->release(calls.size());
    return returned->tryAcquire(calls.size(), 20000);
}

double MediaFixture::durationOf(const QString& file)
{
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
    return decodedSecondsOf({file}).value(file, -1);
}

QHash<QString, double> MediaFixture::decodedSecondsOf(const QStringList& files)
{
    // ffprobe does not show a decoded frame's rate: the filter that describes each frame does,
    // named after its file's place in the run.
    QHash<QString, double> seconds;
    QVector<QStringList> groups = dealt(files, sideBySide());
    while (!groups.isEmpty()) {
        QVector<QStringList> runs;
        for (const QStringList& group : qAsConst(groups)) {
            QStringList args{"-hide_banner", "-nostats"};
            for (const QString& file : group)
                args << "-i" << file;
            for (int i = 0; i < group.size(); ++i)
                args << "-map" << QString("%1:a:0").arg(i) << "-af" << QString("ashowinfo@file%1").arg(i) << "-f" << "null" << "-";
            runs << args;
        }
        const QVector<std::optional<Output>> ran = runSideBySide("ffmpeg", runs);
        QVector<QStringList> failed;
        for (int g = 0; g < groups.size(); ++g) {
            const QStringList& group = groups.at(g);
            if (ran.at(g)) {
                for (int i = 0; i < group.size(); ++i)
                    seconds.insert(group.at(i), secondsDescribed(ran.at(g)->err, QString("[ashowinfo@file%1 ").arg(i)));
            } else if (group.size() == 1) {
                seconds.insert(group.first(), -1);
            } else {
                // One file that does not open fails its whole run: the others are tried apart.
                failed << group.mid(0, group.size() / 2) << group.mid(group.size() / 2);
            }
        }
        groups = failed;
    }
    return seconds;
}

QVector<QByteArray> MediaFixture::decodedBytesOf(const QStringList& files, const QStringList& output)
{
    if (files.isEmpty())
        return {};
    QTemporaryDir outputs;
    const auto outputOf = [&outputs](int i) { return outputs.filePath(QString("%1.raw").arg(i)); };
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    for (const QString& file : files)
        args << "-i" << file;
    for (int i = 0; i < files.size(); ++i)
        args << "-map" << QString("%1:a:0").arg(i) << output << outputOf(i);
    if (!runSideBySide("ffmpeg", {args}).first()) {
        // One file that does not decode fails the run: each is decoded alone then.
        QVector<QStringList> runs;
        for (int i = 0; i < files.size(); ++i) {
            QFile::remove(outputOf(i));
            runs << QStringList{"-hide_banner", "-loglevel", "error", "-i", files.at(i), "-map", "0:a:0"} + output
                        + QStringList{outputOf(i)};
        }
        const QVector<std::optional<Output>> alone = files.size() > 1 ? runSideBySide("ffmpeg", runs) : QVector<std::optional<Output>>(1);
        for (int i = 0; i < files.size(); ++i)
            if (!alone.at(i))
                QFile::remove(outputOf(i));
    }
    QVector<QByteArray> decoded;
    for (int i = 0; i < files.size(); ++i) {
        QFile raw(outputOf(i));
        decoded << (raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray());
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
        if (int(running.size()) >= sideBySide())
            finishOldest();
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(outputFile(i, "out"));
        p->setStandardErrorFile(outputFile(i, "err"));
        p->start(program, runs.at(i));
        running.push_back(Running{i, std::move(p)});
    }
    while (!running.empty())
        finishOldest();
    return results;
}

double MediaFixture::playedSeconds(const QString& file)
{
    const qint64 samples = decodedSamples(file);
    if (samples < 0)
        return -1;
    const QJsonObject probed = probe(file);
    const double rate = firstStream(probed, "audio").value("sample_rate").toString().toDouble();
    if (rate <= 0)
        return -1;
    double seconds = double(samples) / rate;
    // This ffmpeg drops an MP4's priming but decodes its padding.
    const QJsonObject format = probed.value("format").toObject();
    if (format.value("format_name").toString().startsWith("mov,mp4"))
        seconds = qMin(seconds, format.value("duration").toString().toDouble());
    return seconds;
}
