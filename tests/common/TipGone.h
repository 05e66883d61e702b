#pragma once

// Whether a tool tip that shows goes before a mark: Qt orders the mark's timer against the
// tip's own timers (its hiding, its display time), so the answer does not hang on the
// machine's speed.
#include <QTimer>
#include <QToolTip>
#include <QtTest>

inline bool tipGoneBefore(int markMs)
{
    QTimer mark;
    mark.setSingleShot(true);
    mark.start(markMs);
    while (QToolTip::isVisible() && mark.isActive())
        QTest::qWait(10);
    return !QToolTip::isVisible();
}
