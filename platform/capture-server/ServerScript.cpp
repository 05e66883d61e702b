/*
 * Reads a capture script from a JSON file into a list of steps, checking each step as it goes.
 * Each step's "do" picks which keys are read, and missing keys fall back to the defaults in Step.
 * Whole-number keys go through a range-checked reader that records the first bad value instead of
 * stopping at once. Relative "wav" paths are taken from the script's own directory. The first
 * problem of any kind ends the load with false and a reason naming the file and the step's
 * position.
 */
#include "platform/capture-server/ServerScript.h"

#include "platform/capture-server/WaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <limits>

bool ServerScript::load(const QString &path, QString *error)
{
    // The error string is optional, so a caller that only needs the verdict can pass null.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Anything but a top-level object is refused, and a parse failure gives its reason.
    if (!document.isObject())
        return fail(QStringLiteral("%1: %2").arg(path, parseError.errorString()));
    const QJsonObject root = document.object();
    const QDir base = QFileInfo(path).absoluteDir();
    // A missing or non-boolean "realtime" counts as false, and a missing "steps" gives an empty
    // list that still loads.
    m_realtime = root.value(QStringLiteral("realtime")).toBool(false);
    m_steps.clear();

    const QJsonArray steps = root.value(QStringLiteral("steps")).toArray();
    for (int index = 0; index < steps.size(); ++index) {
        const QJsonObject object = steps.at(index).toObject();
        const QString kind = object.value(QStringLiteral("do")).toString();
        // Steps are counted from 1 in messages.
        const QString where = QStringLiteral("%1: step %2").arg(path).arg(index + 1);
        auto number = [&object](const char *key, double fallback) {
            return object.value(QLatin1String(key)).toDouble(fallback);
        };
        // Whole numbers are read exactly (never through a double) and checked against
        // the range of the field they go into.
        QString badNumber;
        // A value reaching the variant as anything other than an integer type (a fraction, string
        // or object) is refused, as is one outside the bounds. Example: "rate": 44100.5 for a
        // 32-bit field records "rate" must be a whole number from -2147483648 to 2147483647.
        auto integer = [&](const char *key, qint64 fallback, qint64 lowest, qint64 highest) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isUndefined())
                return fallback;
            const QVariant exact = value.toVariant();
            const bool whole = exact.userType() == QMetaType::LongLong || exact.userType() == QMetaType::Int;
            const qint64 n = whole ? exact.toLongLong() : 0;
            if (!whole || n < lowest || n > highest) {
                // Only the first bad number is kept, and the fallback is returned so the step
                // still builds; the error is raised after the kind is handled.
                if (badNumber.isEmpty())
                    badNumber = QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                                    .arg(QLatin1String(key)).arg(lowest).arg(highest);
                return fallback;
            }
            return n;
        };
        auto integer32 = [&](const char *key, int fallback) {
            return int(integer(key, fallback, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        };
        Step step;
        // The id takes the full 64-bit range, so only a non-whole value is refused.
        step.id = integer("id", 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        // Any step kind may carry "wav", but only segment and samples use it.
        if (object.contains(QStringLiteral("wav")))
            step.wav = base.absoluteFilePath(object.value(QStringLiteral("wav")).toString());
        if (kind == QLatin1String("segment")) {
            step.kind = Step::Segment;
            // The file's format, rate and channels become the fallbacks, so explicit keys below
            // override them. Without a file the format stays -1.
            if (!step.wav.isEmpty()) {
                WaveFile wave;
                QString reason;
                if (!wave.load(step.wav, &reason))
                    return fail(QStringLiteral("%1: %2").arg(where, reason));
                step.format = wave.sampleFormat();
                step.rate = wave.sampleRate();
                step.channels = wave.channels();
            }
            step.bundle = object.value(QStringLiteral("bundle")).toString().toUtf8();
            step.process = integer32("process", 0);
            step.format = integer32("format", step.format);
            step.rate = integer32("rate", step.rate);
            step.channels = integer32("channels", step.channels);
            step.layout = integer32("layout", 0);
        } else if (kind == QLatin1String("samples")) {
            step.kind = Step::Samples;
            step.tone = number("tone", 0);
            step.seconds = number("seconds", 0);
            step.amplitude = number("amplitude", 0.5);
            // The default of 512 comes from Step, so a missing "frames" keeps it.
            step.frames = integer32("frames", step.frames);
            if (step.frames < 1)
                return fail(QStringLiteral("%1: frames must be at least 1").arg(where));
            // A wav given here is not opened; its samples are read when the step is played.
            if (step.wav.isEmpty() && (step.tone <= 0 || step.seconds <= 0))
                return fail(QStringLiteral("%1: samples need a wav file or a tone and seconds").arg(where));
        } else if (kind == QLatin1String("state")) {
            step.kind = Step::State;
            // A missing "playing" means the stream plays.
            step.playing = object.value(QStringLiteral("playing")).toBool(true);
        } else if (kind == QLatin1String("end")) {
            step.kind = Step::End;
        } else if (kind == QLatin1String("wait")) {
            step.kind = Step::Wait;
            step.seconds = number("seconds", 0);
        } else if (kind == QLatin1String("close")) {
            step.kind = Step::Close;
        } else if (kind == QLatin1String("exit")) {
            step.kind = Step::Exit;
        } else {
            // A step without "do" reports an empty kind.
            return fail(QStringLiteral("%1: unknown step \"%2\"").arg(where, kind));
        }
        if (!badNumber.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(where, badNumber));
        m_steps.append(step);
    }
    return true;
}
