/*
 * Head and tail filter on the track view viewport that accepts drags in the
 * media/x-timeLine-headTail format. It lets every event through, reports no manager, and returns
 * false for ratio following on every block; deletion, check-state reset and trim changes do
 * nothing.
 */
#include "timeline/effects/QTLHeadTailEventFilter.h"

QTLHeadTailEventFilter::QTLHeadTailEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
    // The format string is stored in the base class and read back through dragAcceptFormat.
    setDragAcceptFormat(QStringLiteral("media/x-timeLine-headTail"));
}

QTLHeadTailEventFilter::~QTLHeadTailEventFilter() = default;

bool QTLHeadTailEventFilter::eventFilter(QObject*, QEvent*) { return false; }
QTLHeadTailManager* QTLHeadTailEventFilter::headTailManager() { return nullptr; }
void QTLHeadTailEventFilter::deleteSelectHeadTailChunk() {}
void QTLHeadTailEventFilter::resetHeadTailCheckState() {}
bool QTLHeadTailEventFilter::getIsChangeRatioFollowParent(QMediaBlockChunk*) { return false; }
void QTLHeadTailEventFilter::mediaOperatedTrimChange(QMediaBlockChunk*, int) {}
