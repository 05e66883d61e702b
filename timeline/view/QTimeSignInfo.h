#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QtGlobal>

class QTimelinePrivate;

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
    // Markers may share a time, name and note; undo tells them apart by this. 0 is no id.
    quint64 id = 0;

    bool operator==(const QTimeSignInfo& other) const
    {
        return name == other.name && time == other.time && note == other.note;
    }
    bool operator!=(const QTimeSignInfo& other) const { return !(*this == other); }

    // The tip: the name elided to 300 px, the time, and the note cut to four lines.
    QString tipText(const QTimelinePrivate& info, QFont font) const;

    // An id no marker of this process has had yet.
    static quint64 newId();
    // The default marker pin strip: four 24 × 26 frames side by side in 96 × 28 pixels.
    static QImage signBtnImage();
};
