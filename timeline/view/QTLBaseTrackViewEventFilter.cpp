/*
 * Implements the base viewport filter. It takes its parent as the track view, sends that view's
 * viewport mouse and drag events to handlers that subclasses override, and offers them the row and
 * block rectangles, the tip, the converter and the undo manager through the same view. Every
 * handler and hook here does nothing and declines the event, so a subclass overrides only what it
 * needs. When the parent is not a QTrackView, each view-dependent call falls back to an empty
 * rectangle, a null pointer or no action.
 */
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>

struct QTLBaseTrackViewEventFilter::Private
{
    QString dragAcceptFormat;
    QTrackView* view = nullptr;
};

// The view is the parent, so the view deletes the filter. d->view stays null when the widget is
// not a QTrackView.
QTLBaseTrackViewEventFilter::QTLBaseTrackViewEventFilter(QWidget* trackView)
    : QObject(trackView)
    , d(new Private)
{
    d->view = qobject_cast<QTrackView*>(trackView);
}

QTLBaseTrackViewEventFilter::~QTLBaseTrackViewEventFilter() { delete d; }

void QTLBaseTrackViewEventFilter::InstallEventFilter()
{
    // Nothing is installed when the parent is not a scroll area.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(parent()))
        view->viewport()->installEventFilter(this);
}

QTrackView* QTLBaseTrackViewEventFilter::trackView() { return d->view; }

QTimelinePrivate* QTLBaseTrackViewEventFilter::TimelineInfo() { return d->view ? d->view->TimelineInfo() : nullptr; }

void QTLBaseTrackViewEventFilter::reRefresh() {}
void QTLBaseTrackViewEventFilter::setDragAcceptFormat(QString format) { d->dragAcceptFormat = format; }
QString QTLBaseTrackViewEventFilter::dragAcceptFormat() { return d->dragAcceptFormat; }
QRNTLUndoManager* QTLBaseTrackViewEventFilter::undoManager() { return d->view ? d->view->undoManager() : nullptr; }

// Rows in normal order lose their bottom line, and reversed ones lose their top line. A visual
// rectangle from 10 to 49 becomes 10 to 48 normally, or 11 to 49 reversed.
QRect QTLBaseTrackViewEventFilter::drawTrackRect(QModelIndex index)
{
    if (!d->view)
        return QRect();
    QRect rect = d->view->visualRect(index);
    if (d->view->getIsReverse())
        rect.setTop(rect.top() + 1);
    else
        rect.setBottom(rect.bottom() - 1);
    return rect;
}

QRect QTLBaseTrackViewEventFilter::drawMediaRect(QRect rowRect, QMediaBlockChunk* block)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!block || !info)
        return QRect();
    const QScrollBar* bar = info->getViewHScorllBar();
    // The block's visible start is measured along the whole timeline, so the horizontal scroll
    // offset is taken off. With a row left of 0, a start of 300 and a scroll of 120, the block
    // begins at 180.
    const int left = rowRect.left() + block->getVisibleStartX(info, false) - (bar ? bar->value() : 0);
    // Both corners are inclusive, hence the - 1. A visible length of 50 from 180 ends at 229.
    return QRect(QPoint(left, rowRect.top()),
                 QPoint(left + block->getVisibleLength(info, false) - 1, rowRect.bottom()));
}

void QTLBaseTrackViewEventFilter::showBlockTip(bool show, QPoint& pos, QString text)
{
    if (d->view)
        d->view->showBlockTip(show, pos, text);
}

void QTLBaseTrackViewEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}

bool QTLBaseTrackViewEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other watched object pass untouched.
    if (!d->view || watched != d->view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return mouseDoubleClick(static_cast<QMouseEvent*>(event));
    case QEvent::DragEnter:
        return dragEnterEvent(static_cast<QDragEnterEvent*>(event));
    case QEvent::DragMove:
        return dragMoveEvent(static_cast<QDragMoveEvent*>(event));
    case QEvent::DragLeave:
        return dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
    case QEvent::Drop:
        return dropEvent(static_cast<QDropEvent*>(event));
    default:
        return false;
    }
}

// Every default handler declines, so the event goes on to the view or to earlier filters.
bool QTLBaseTrackViewEventFilter::mousePress(QMouseEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::mouseMove(QMouseEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::mouseRelease(QMouseEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::mouseDoubleClick(QMouseEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::dragEnterEvent(QDragEnterEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::dragMoveEvent(QDragMoveEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::dragLeaveEvent(QDragLeaveEvent*) { return false; }
bool QTLBaseTrackViewEventFilter::dropEvent(QDropEvent*) { return false; }
