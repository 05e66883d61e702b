#pragma once

#include <QStringList>

class QRNTimeLineWgt;

// The whole timeline model as comparable text, one line per item: every track in source
// order with its name, switches and structural flags, every block of it in time order with
// its times, trims, speed, check state, group, audio (switch, volume, fades, mute), speed
// sections and markers, its transitions with their lengths and partners, its head/tail
// effects, its keyframes and motions with their host data, the bridges with their modes,
// lengths, checks and host data, the group table, the ruler's markers, the head/tail
// selection and the selection count.
// Time order, not child order: a block that undo puts back joins the end of its track's
// children, and nothing finds blocks by that order.
// Two snapshots are equal exactly when an edit and its undo left nothing behind; QCOMPARE
// of the lists names the first line that differs.
class TimelineSnapshot
{
public:
    static QStringList take(QRNTimeLineWgt* timeline);
};
