// Real media files made by the engine's own command-line tools, and their
// independent description by ffprobe.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QHash>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class MediaFixture {
public:
    MediaFixture();

    bool isValid() const { return dir().isValid(); }
    QString path(const QString& name) const { return dir().filePath(name); }

    // Runs ffmpeg with the arguments, writing `name`; returns its path or empty.
    QString make(const QString& name, const QStringList& arguments);
    // A file to make: its name, ffmpeg's arguments for its input and those for its output.
    struct Made {
        QString name;
        QStringList input;
        QStringList output;
    };
    // Makes every file, many to a run of ffmpeg and runs side by side: starting ffmpeg costs far
    // more than making a short file. False when any was not made.
    bool makeAll(const QVector<Made>& files);
    // A sine tone of `seconds` at `rate` Hz with `channels` channels in the
    // container `name`'s suffix implies; extra arguments go before the output.
    QString tone(const QString& name, double seconds, int rate = 44100, int channels = 2,
                 const QStringList& extra = {});

    // ffprobe's format, streams and chapters sections.
    static QJsonObject probe(const QString& file);
    // The first stream of that type in a probe, covers left out.
    static QJsonObject firstStream(const QJsonObject& probe, const QString& type);
    static double durationOf(const QString& file);
    // The samples ffmpeg's decoder gives of the first audio stream; -1 when it fails.
    static qint64 decodedSamples(const QString& file);
    // The seconds of what ffmpeg's decoder gives of the first audio stream, each frame at the
    // rate the decoder gives it with; -1 when it fails.
    static double decodedSeconds(const QString& file);
    // What ffmpeg's decoder gives of the first audio stream: where each frame begins in the
    // stream's time and how long it lasts, both in seconds at the rate it is given with.
    struct Decoded {
        bool decoded = false;
        QVector<QPair<double, double>> frames;
        // All of it; -1 when it failed.
        double seconds() const;
        // What of it lies from `from` seconds on, of a frame across that time the part after
        // it: where sound before it was lost, more than all of it less `from`.
        double secondsFrom(double from) const;
    };
    // The same of each file, many to a run of ffmpeg and runs side by side; a file that does not
    // open is best left out, as its run is run again a file at a time.
    static QHash<QString, Decoded> decodedOf(const QStringList& files);
    // What ffmpeg's decoder gives of the first audio stream of each file, as raw samples that
    // `output` asks for (ffmpeg's output arguments, e.g. {"-ac", "1", "-f", "f32le"}), all in one
    // run; empty for a file that does not decode.
    static QVector<QByteArray> decodedBytesOf(const QStringList& files, const QStringList& output);
    // Where each packet of the first audio stream lies in the file, and its bytes.
    static QVector<QPair<qint64, int>> packetSpans(const QString& file);
    // The same of each file, the runs of ffprobe side by side.
    static QHash<QString, QVector<QPair<qint64, int>>> packetSpansOf(const QStringList& files);
    // Runs `program` with each list of arguments, as many at once as the machine has cores;
    // what each run wrote to its standard output and its standard error, nothing for a run that
    // failed.
    struct Output {
        QByteArray out;
        QByteArray err;
    };
    static QVector<std::optional<Output>> runSideBySide(const QString& program, const QVector<QStringList>& runs);
    // How long the first audio stream plays: the samples ffmpeg's decoders give, which drop
    // the encoder delay and padding an MP3's tag declares; an MP4's edit list bounds them.
    static double playedSeconds(const QString& file);
    // The MD5 of each packet's data in the first audio stream, as its container hands them over.
    static QStringList packetHashes(const QString& file);
    // Runs each call on a thread of its own, released together; false when any of them
    // has not returned after a long while (a deadlock: its thread is left behind).
    static bool runTogether(const QVector<std::function<void()>>& calls);
    // MD5 of the first audio stream decoded to `pcm` (e.g. "pcm_s16le"), by the engine's tool.
    static QByteArray decodedMd5(const QString& file, const QString& pcm);

private:
    // Made at first use: listing a program's cases (-datatags) ends it without destroying its
    // fixtures, and would leave the folder behind.
    QTemporaryDir& dir() const;

    mutable std::unique_ptr<QTemporaryDir> m_dir;
};
