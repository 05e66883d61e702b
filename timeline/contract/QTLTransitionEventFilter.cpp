/*
 * Sets up a track-view event filter that accepts drags in the transition format. Its event hook
 * lets every event through, its lookups return null or 0, and its actions do nothing.
 */
#include "timeline/effects/QTLTransitionEventFilter.h"

QTLTransitionEventFilter::QTLTransitionEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-transition"));
}

QTLTransitionEventFilter::~QTLTransitionEventFilter() = default;

// Returning false tells Qt that the event was not consumed, so the event still reaches the watched
// object.
bool QTLTransitionEventFilter::eventFilter(QObject*, QEvent*) { return false; }
QRNTLUndoManager* QTLTransitionEventFilter::undoManager() { return nullptr; }
void QTLTransitionEventFilter::showBlockTip(bool, QPoint&, QString) {}
QTLTransitionManager* QTLTransitionEventFilter::transitionManager() { return nullptr; }
void QTLTransitionEventFilter::resetTransCheckState() {}
void QTLTransitionEventFilter::deleteSelectTransitionChunk() {}
void QTLTransitionEventFilter::deleteDisconnectBridge(bool) {}
QMediaBlockChunk* QTLTransitionEventFilter::findBridgeChunkForLogic(QMediaBlockChunk*, bool) { return nullptr; }
qint64 QTLTransitionEventFilter::getTransMaxRangeForMediaChunk(QMediaBlockChunk*, bool) { return 0; }
