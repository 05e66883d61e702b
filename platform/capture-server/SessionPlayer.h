#pragma once

#include "platform/capture-server/CaptureMessageWriter.h"
#include "platform/capture-server/ServerScript.h"
#include "platform/capture-server/WaveFile.h"

#include <QHash>
#include <chrono>

// Plays a script on one connection, as fast as the connection takes it or in real time (each
// block of samples sent when the previous one has played).
class SessionPlayer
{
public:
    enum Outcome { Finished, PeerGone, Closed, Exit };

    SessionPlayer(int socket, bool realtime);
    Outcome play(const ServerScript &script);

private:
    struct Segment
    {
        int format = -1;
        int rate = 0;
        int channels = 0;
        qint64 frames = 0; // sent so far: the value of the next block
    };

    bool sendSamples(const ServerScript::Step &step);
    bool sendBlock(qint64 id, Segment &segment, const char *data, int size, int frames);
    const WaveFile *wave(const QString &path);

    CaptureMessageWriter m_writer;
    bool m_realtime;
    std::chrono::steady_clock::time_point m_due;
    QHash<qint64, Segment> m_segments;
    QHash<QString, WaveFile> m_waves;
};
