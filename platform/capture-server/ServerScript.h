#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A scripted capture session: what the server sends on a connection, step by step. Read from a
// JSON file: {"realtime": bool, "steps": [{"do": ..., ...}, ...]} with the steps
//   segment  id, bundle, process, format, rate, channels, layout (or wav: take them from a file)
//   samples  id, wav (the file's samples as stored) or tone (Hz) with seconds and amplitude;
//            frames per message (default 512)
//   state    id, playing
//   end      id
//   wait     seconds
//   close    ends the connection; exit ends the server at once, mid-stream if need be.
class ServerScript
{
public:
    struct Step
    {
        enum Kind { Segment, Samples, State, End, Wait, Close, Exit };
        Kind kind = Wait;
        qint64 id = 0;
        QByteArray bundle;
        int process = 0;
        int format = -1;
        int rate = 0;
        int channels = 0;
        int layout = 0;
        QString wav;     // absolute path
        double tone = 0; // Hz
        double seconds = 0;
        double amplitude = 0.5;
        int frames = 512;
        bool playing = true;
    };

    bool load(const QString &path, QString *error);

    bool realtime() const { return m_realtime; }
    const QVector<Step> &steps() const { return m_steps; }

private:
    bool m_realtime = false;
    QVector<Step> m_steps;
};
