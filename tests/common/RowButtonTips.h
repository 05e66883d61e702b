#pragma once

// What a user sees resting the mouse on the cell buttons of a table row: the mouse sweeps the
// row from left to right, and at each place the tip then shown is taken. The tip after a rest
// (the view's own tool-tip timer) is awaited, never timed.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSet>
#include <QToolTip>
#include <QVector>

#include "widgets/views/QViewHoverTracker.h"

namespace RowButtonTips {

inline void moveTo(QAbstractItemView* view, const QPoint& pos)
{
    QWidget* viewport = view->viewport();
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

inline QString shownTip()
{
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

struct Tip
{
    QString text;
    QPoint at;
};

// The tips met on the row's vertical centre while the mouse moves along it, each once, left to
// right, with a place where it shows.
inline QVector<Tip> sweep(QAbstractItemView* view, int row)
{
    QVector<Tip> tips;
    const int y = view->visualRect(view->model()->index(row, 0)).center().y();
    for (int x = 1; x < view->viewport()->width(); x += 2) {
        QToolTip::hideText();
        moveTo(view, QPoint(x, y));
        moveTo(view, QPoint(x, y));
        const QString tip = shownTip();
        if (!tip.isEmpty() && (tips.isEmpty() || tips.last().text != tip))
            tips.append(Tip{tip, QPoint(x, y)});
    }
    return tips;
}

// The tip shown once the mouse, coming from `from`, has rested at `at` until the view's
// tool-tip timer fired.
inline QString tipAfterRest(QAbstractItemView* view, const QPoint& from, const QPoint& at)
{
    auto* tracker = view->findChild<QViewHoverTracker*>();
    if (!tracker)
        return QString();
    moveTo(view, from);
    QSignalSpy due(tracker, &QViewHoverTracker::toolTipDue);
    moveTo(view, at);
    moveTo(view, at);
    if (!due.wait(10000))
        return QString();
    return shownTip();
}

} // namespace RowButtonTips
