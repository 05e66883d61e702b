#pragma once

#include <QString>
#include <QtGlobal>

// A marker: a named point in time on the timeline, or inside a block. Two markers are the
// same record when name, time and note agree.
class QTimeSignInfo
{
public:
    QString name;
    qint64 time = -1;
    QString note;
    // The time the marker had when the current drag began.
    qint64 pressTime = -1;
    bool selected = false;
    bool flag1 = false;
    bool flag2 = false;

    bool operator==(const QTimeSignInfo& other) const
    {
        return name == other.name && time == other.time && note == other.note;
    }
};
