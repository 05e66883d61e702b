/*
 * Speed filter installed on the track view viewport that lets every event through and ignores
 * deletions, trim changes and speed edits.
 */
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

// Returns false without writing the block or any of the three time out-parameters, so callers must
// not read them after a false result.
bool QTLSpeedRateEventFilter::getMediaSpeedForPos(const QPoint&, QMediaBlockChunk**, qint64&, qint64&, qint64&)
{
    return false;
}

void QTLSpeedRateEventFilter::setMediaSpeedDuration(QMediaBlockChunk*, qint64, qint64) {}
void QTLSpeedRateEventFilter::deleteMediaSpeed(QMediaBlockChunk*, qint64) {}
