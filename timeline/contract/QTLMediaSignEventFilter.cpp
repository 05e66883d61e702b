/*
 * Media sign filter hooked to the track view viewport on construction. It lets every event
 * through, finds no sign at any point and leaves the time lists it is given unfilled; its removal,
 * clear, key and near-line handlers do nothing.
 */
#include "timeline/effects/QTLMediaSignEventFilter.h"

QTLMediaSignEventFilter::QTLMediaSignEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
}

QTLMediaSignEventFilter::~QTLMediaSignEventFilter() = default;

bool QTLMediaSignEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLMediaSignEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
// Returns null and does not write the block out-parameter, so callers must initialise that pointer
// themselves.
QTimeSignInfo* QTLMediaSignEventFilter::fineOpearteSign(const QPoint&, QMediaBlockChunk**) { return nullptr; }
void QTLMediaSignEventFilter::getAllMediaNearSignPos(QList<qint64>&, QMediaBlockChunk*) {}
// Neither the near-position list above nor this vector is filled.
void QTLMediaSignEventFilter::getMediaValidSignTime(QMediaBlockChunk*, std::vector<qint64>&) {}
void QTLMediaSignEventFilter::removeMediaSign(QMediaBlockChunk*, QTimeSignInfo*) {}
void QTLMediaSignEventFilter::clear() {}
void QTLMediaSignEventFilter::keyPress(QKeyEvent*) {}
void QTLMediaSignEventFilter::keyRelease(QKeyEvent*) {}
void QTLMediaSignEventFilter::updateNearLine(QAuxiliaryLineDelegate*) {}
