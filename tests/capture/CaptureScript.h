#pragma once

// Steps of a scripted session for our capture server (`aurivox-server --script FILE`).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace CaptureScript {

// By default 16-bit stereo at 44.1 kHz.
inline QJsonObject segment(int id, const QString& bundle, int format = 1, int rate = 44100, int channels = 2)
{
    return QJsonObject{{"do", "segment"}, {"id", id}, {"bundle", bundle}, {"process", 100 + id},
                       {"format", format}, {"rate", rate}, {"channels", channels}};
}

inline QJsonObject tone(int id, double seconds, double amplitude = 0.5, int frames = 480)
{
    return QJsonObject{{"do", "samples"}, {"id", id}, {"tone", 440}, {"seconds", seconds},
                       {"amplitude", amplitude}, {"frames", frames}};
}

inline QJsonObject end(int id)
{
    return QJsonObject{{"do", "end"}, {"id", id}};
}

// A player playing `songs` songs at once, in turns of a tenth of a second for `turns` turns,
// each softer than the one before.
inline QJsonArray songsAtOnce(const QString& bundle, int songs, int turns)
{
    QJsonArray steps;
    for (int id = 1; id <= songs; ++id)
        steps.append(segment(id, bundle));
    for (int turn = 0; turn < turns; ++turn)
        for (int id = 1; id <= songs; ++id)
            steps.append(tone(id, 0.1, 0.9 - 0.25 * (id - 1)));
    for (int id = 1; id <= songs; ++id)
        steps.append(end(id));
    return steps;
}

// The session file in `dir`; empty when it cannot be written.
inline QString writeScript(const QTemporaryDir& dir, const QJsonArray& steps)
{
    const QString path = dir.filePath(QStringLiteral("session.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(QJsonObject{{"steps", steps}}).toJson());
    return path;
}

} // namespace CaptureScript
