#pragma once

// How a tool tip that shows ends before a mark. Qt orders the mark's timer against the tip's own
// timers (its hiding, its display time), so the answer does not hang on the machine's speed. A
// tip whose own display time ran out is told apart from one taken away: when the event loop
// stalls past that time, its end comes first, and would otherwise pass for a tip taken.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

enum class TipEnd { Stays, Taken, OwnTime, NotShowing };

// For QCOMPARE's messages.
inline char* toString(TipEnd end)
{
    static const char* const names[] = {"stays", "taken", "its own display time ran out first", "no tip showing"};
    return qstrdup(names[int(end)]);
}

// Watches the tip showing now for its own display time running out.
class TipGone : public QObject
{
public:
    TipGone()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                m_tip = widget;
        }
        if (m_tip)
            m_tip->installEventFilter(this);
    }

    bool showing() const { return m_tip && m_tip->isVisible(); }
    bool ownTimeRanOut() const { return m_ownTime; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_tip || event->type() != QEvent::Timer)
            return false;
        // The tip keeps two timers: the hiding asked of it and its display time, the longer.
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        int fired = -1;
        int longest = -1;
        for (const QAbstractEventDispatcher::TimerInfo& timer :
             QAbstractEventDispatcher::instance()->registeredTimers(watched)) {
            longest = qMax(longest, timer.interval);
            if (timer.timerId == id)
                fired = timer.interval;
        }
        if (fired >= 0 && fired == longest)
            m_ownTime = true;
        return false;
    }

private:
    QPointer<QWidget> m_tip;
    bool m_ownTime = false;
};

inline TipEnd tipEndBefore(int markMs)
{
    TipGone tip;
    if (!tip.showing())
        return TipEnd::NotShowing;
    // Seen when the mark falls due: in one pass of the event loop the tip may go after it.
    bool shownAtMark = true;
    QTimer mark;
    mark.setSingleShot(true);
    QObject::connect(&mark, &QTimer::timeout, [&] { shownAtMark = tip.showing(); });
    mark.start(markMs);
    while (tip.showing() && mark.isActive())
        QTest::qWait(10);
    if (!mark.isActive() && shownAtMark)
        return TipEnd::Stays;
    return tip.ownTimeRanOut() ? TipEnd::OwnTime : TipEnd::Taken;
}
