/*
 * Keyframe filter that installs itself on the track view viewport, accepts drags in the
 * image/x-timeLine-keyframe format and passes every event through untouched.
 */
#include "timeline/effects/QTLKeyframeEventFilter.h"

QTLKeyframeEventFilter::QTLKeyframeEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-keyframe"));
}

QTLKeyframeEventFilter::~QTLKeyframeEventFilter() = default;

bool QTLKeyframeEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLKeyframeEventFilter::reRefresh() {}
void QTLKeyframeEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
// Returns false on every call, and the check-state reset and unselect calls leave keyframes as
// they are.
bool QTLKeyframeEventFilter::deleteSelectKeyframeChunk() { return false; }
void QTLKeyframeEventFilter::resetKeyframeCheckState(bool) {}
void QTLKeyframeEventFilter::setMediaKeyframeUnSelect(QMediaBlockChunk*) {}
// Play time changes and block selection changes are ignored.
void QTLKeyframeEventFilter::playTimeChanged(qint64) {}
void QTLKeyframeEventFilter::mediaBlockSelectChange() {}
