/*
 * Motion filter installed on the track view viewport that accepts drags in the
 * image/x-timeLine-motion format, passes every event on and reports no motion manager.
 */
#include "timeline/effects/QTLMotionEventFilter.h"

QTLMotionEventFilter::QTLMotionEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-motion"));
}

QTLMotionEventFilter::~QTLMotionEventFilter() = default;

bool QTLMotionEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLMotionEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
QTLMotionManager* QTLMotionEventFilter::motionManager() { return nullptr; }
