/*
 * Base class for the track view filters. The track view widget becomes the QObject parent,
 * subclasses call InstallEventFilter to hook that widget's viewport, and setDragAcceptFormat
 * stores the drag format string they accept. The other hooks return empty values or do nothing.
 */
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QAbstractScrollArea>
#include <QWidget>

QTLBaseTrackViewEventFilter::QTLBaseTrackViewEventFilter(QWidget* trackView)
    : QObject(trackView)
{
}

QTLBaseTrackViewEventFilter::~QTLBaseTrackViewEventFilter() = default;

void QTLBaseTrackViewEventFilter::InstallEventFilter()
{
    // Only a QAbstractScrollArea parent has a viewport; any other parent, or none, leaves the
    // filter uninstalled.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(parent()))
        view->viewport()->installEventFilter(this);
}

void QTLBaseTrackViewEventFilter::reRefresh() {}
void QTLBaseTrackViewEventFilter::setDragAcceptFormat(QString format) { m_dragAcceptFormat = format; }
QString QTLBaseTrackViewEventFilter::dragAcceptFormat() { return m_dragAcceptFormat; }
// Returns null, so subclasses get no undo manager from here; the two rect methods return empty
// rects.
QRNTLUndoManager* QTLBaseTrackViewEventFilter::undoManager() { return nullptr; }
QRect QTLBaseTrackViewEventFilter::drawTrackRect(QModelIndex) { return QRect(); }
QRect QTLBaseTrackViewEventFilter::drawMediaRect(QRect, QMediaBlockChunk*) { return QRect(); }
void QTLBaseTrackViewEventFilter::showBlockTip(bool, QPoint&, QString) {}
void QTLBaseTrackViewEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
