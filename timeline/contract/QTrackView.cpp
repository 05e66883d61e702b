/*
 * A table view for tracks. Its accessors for the manager, undo stack, delegate, event filters and
 * effect managers all return null. Its queries give false, 0 or their input unchanged, its actions
 * do nothing, and key events go on to QTableView.
 */
#include "timeline/view/QTrackView.h"

QTrackView::QTrackView(QWidget* parent)
    : QTableView(parent)
{
}

QTrackView::~QTrackView() = default;

QTrackManager* QTrackView::trackManager() { return nullptr; }
QRNTLUndoManager* QTrackView::undoManager() { return nullptr; }
QTrackDelegate* QTrackView::trackDelegate() { return nullptr; }
QTLSpeedRateEventFilter* QTrackView::speedRateFilter() { return nullptr; }
QTLAudioEventFilter* QTrackView::audioFilter() { return nullptr; }
QTLTransitionEventFilter* QTrackView::transitionFilter() { return nullptr; }
QTLMotionEventFilter* QTrackView::motionFilter() { return nullptr; }
QTLMediaSignEventFilter* QTrackView::mediaSignFilter() { return nullptr; }
QTLKeyframeEventFilter* QTrackView::keyframeFilter() { return nullptr; }
QTLHeadTailEventFilter* QTrackView::headTailFilter() { return nullptr; }
QTLTransitionManager* QTrackView::transitionManager() { return nullptr; }
QTLMotionManager* QTrackView::motionManager() { return nullptr; }
QTLHeadTailManager* QTrackView::headTailManager() { return nullptr; }
void QTrackView::refreshMediaTimeInfo(RNTLMediaTimeInfo*, QMediaBlockChunk*, int) {}
void QTrackView::getMediaTimeInfo(RNTLMediaTimeInfo*, QMediaBlockChunk*) {}
// This is the one check here that answers true, so a caller asking whether a block's check may
// change gets yes for any block and any state.
bool QTrackView::changeBkChunkCheck(QMediaBlockChunk*, int) { return true; }
void QTrackView::resetOtherMediaCheckState(QFlags<mediaTypeCheckMutex>) {}
void QTrackView::deSelectAllBlock() {}
void QTrackView::resetAllMediaCheckState() {}
// No track is editable: the answer is false for any track, null included.
bool QTrackView::trackIsEditEnable(QTrackItemChunk*) { return false; }
void QTrackView::setIsOperating(bool) {}
bool QTrackView::getIsReverse() { return false; }
bool QTrackView::getResizeTipEnable() { return false; }
void QTrackView::showBlockTip(bool, QPoint&, QString) {}
QWidget* QTrackView::blockResizeTipsWgt() { return nullptr; }
void QTrackView::setToolTipChunk(QTLMediaChunk*) {}
void QTrackView::showCustomTransitionMenu(const QPoint&) {}
void QTrackView::showCustomSpeedMenu(const QPoint&) {}
bool QTrackView::blockMagnetEable() { return false; }
void QTrackView::getAllMediaTimeList(std::vector<long long>&) {}
// The offset is 0 for any two time lists, empty ones included.
qint64 QTrackView::fineBlockNearOffest(std::vector<long long>&, std::vector<long long>&) { return 0; }
void QTrackView::drawBlockNearLine() {}
// The point comes back unchanged, so local and global positions are the same here.
QPoint QTrackView::viewGlobalPos(QPoint& pos) { return pos; }
bool QTrackView::moveAutoResizeEnabled() { return false; }
qint64 QTrackView::fixedTimeLenght() { return 0; }
int QTrackView::resizeMaxWidth() { return 0; }
void QTrackView::horizontalResizeSection(int) {}
int QTrackView::clacMaxBlackWidth() { return 0; }
// Null: callers must not dereference the scroll bar.
QAbstractSlider* QTrackView::viewHScrollBar() { return nullptr; }
int QTrackView::horizontalSection() { return 0; }
void QTrackView::refreshMaxPlayTime() {}
// Forwarding to QTableView keeps the base key handling, such as moving the current cell with the
// arrow keys.
void QTrackView::keyPressEvent(QKeyEvent* event) { QTableView::keyPressEvent(event); }
void QTrackView::keyReleaseEvent(QKeyEvent* event) { QTableView::keyReleaseEvent(event); }
