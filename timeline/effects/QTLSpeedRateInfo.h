#pragma once

#include <QtGlobal>

// One speed section of a block: a span of source time played over a span of timeline time.
// A source duration of 0 is a freeze frame.
struct QTLSpeedRateInfo
{
    qint64 sourceDuration = 0;
    qint64 playDuration = 0;

    QTLSpeedRateInfo() = default;
    QTLSpeedRateInfo(qint64 source, qint64 play) : sourceDuration(source), playDuration(play) {}

    bool operator==(const QTLSpeedRateInfo& other) const
    {
        return sourceDuration == other.sourceDuration && playDuration == other.playDuration;
    }
};
