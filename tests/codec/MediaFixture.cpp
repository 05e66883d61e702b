#include "MediaFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>

#include <memory>
#include <thread>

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
    // ffprobe does not show a decoded frame's rate: the filter that describes each frame does.
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-nostats", "-i", file, "-map", "0:a:0", "-af", "ashowinfo", "-f", "null", "-"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    static const QRegularExpression frame("rate:(\\d+) nb_samples:(\\d+)");
    double seconds = 0;
    for (QRegularExpressionMatchIterator it = frame.globalMatch(QString::fromLatin1(p.readAllStandardError())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seconds += m.captured(2).toDouble() / m.captured(1).toDouble();
    }
    return seconds;
}

QVector<QPair<qint64, int>> MediaFixture::packetSpans(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pos,size", "-of", "csv=p=0", file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QVector<QPair<qint64, int>> spans;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 2)
            spans.append({fields.at(1).toLongLong(), fields.at(0).toInt()});
    }
    return spans;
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
