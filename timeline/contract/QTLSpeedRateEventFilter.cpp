#include "timeline/effects/QTLSpeedRateEventFilter.h"

QTLSpeedRateEventFilter::QTLSpeedRateEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
}

QTLSpeedRateEventFilter::~QTLSpeedRateEventFilter() = default;

bool QTLSpeedRateEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLSpeedRateEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
void QTLSpeedRateEventFilter::mediaOperatedTrimChange(QMediaBlockChunk*, int) {}
