/*
 * Timeline widget with these behaviours: every accessor for its undo manager, track view,
 * managers, play control, sign view, delegates and track items returns null. The index conversions
 * return -1 or an invalid QModelIndex, block add and remove report true, and the track setters,
 * moves and menus leave the widget unchanged.
 */
#include "timeline/view/QRNTimeLineWgt.h"

QRNTimeLineWgt::QRNTimeLineWgt(int, QWidget* parent)
    : QWidget(parent)
{
}

QRNTimeLineWgt::~QRNTimeLineWgt() = default;

QTimelinePrivate* QRNTimeLineWgt::TimelineInfo() { return nullptr; }
// QTLMenuManager::actClearAllSign passes this result to QRNTLUndoBracket, so the bracket receives
// a null manager.
QRNTLUndoManager* QRNTimeLineWgt::undoManager() { return nullptr; }
// actClearAllSign checks this result for null before asking it for the media sign filter.
QTrackView* QRNTimeLineWgt::trackViewView() { return nullptr; }
QTrackManager* QRNTimeLineWgt::trackManager(bool) { return nullptr; }
QTLBlockGroupManager* QRNTimeLineWgt::groupManager() { return nullptr; }
QTLPlayControl* QRNTimeLineWgt::playControl() { return nullptr; }
QTimeSignView* QRNTimeLineWgt::timeSignView() { return nullptr; }
QAuxiliaryLineDelegate* QRNTimeLineWgt::auxiliaryLineDelegate() { return nullptr; }
QTLMenuManager* QRNTimeLineWgt::menuManager() { return nullptr; }
QTrackItemChunk* QRNTimeLineWgt::trackItemChunkAt(int) { return nullptr; }
// Both row mappings answer -1 for every input, so no row maps to another.
int QRNTimeLineWgt::sourceToSortIndex(int) { return -1; }
int QRNTimeLineWgt::sortToSourceIndex(int) { return -1; }
// The returned QModelIndex is invalid for any row.
QModelIndex QRNTimeLineWgt::indexForRow(int) { return QModelIndex(); }
int QRNTimeLineWgt::indexOf(QTrackItemChunk*) { return -1; }
void QRNTimeLineWgt::removeTrackItemChunk(int) {}
void QRNTimeLineWgt::refreshTrackItem(QTrackItemChunk*) {}
// Returns null for any start time and media type, and copyCreateBlockChunk returns null for any
// block.
QMediaBlockChunk* QRNTimeLineWgt::creatMediaBlock(qint64, blockMediaType) { return nullptr; }
QMediaBlockChunk* QRNTimeLineWgt::copyCreateBlockChunk(QMediaBlockChunk*) { return nullptr; }
// Returns true without touching the track or block, so callers read the refresh as successful;
// removal does the same.
bool QRNTimeLineWgt::addBlockChunkRefresh(QTrackItemChunk*, QMediaBlockChunk*, bool) { return true; }
bool QRNTimeLineWgt::removeBlockChunkRefresh(QTrackItemChunk*, QMediaBlockChunk*, bool) { return true; }
void QRNTimeLineWgt::showCustomTransitionMenu(const QPoint&) {}
void QRNTimeLineWgt::showCustomSpeedMenu(const QPoint&) {}
void QRNTimeLineWgt::setTrackVisible(const QModelIndex&, bool) {}
void QRNTimeLineWgt::setTrackLocked(const QModelIndex&, bool) {}
void QRNTimeLineWgt::setTrackAudioMute(const QModelIndex&, bool) {}
void QRNTimeLineWgt::setTrackName(const QModelIndex&, QString) {}
void QRNTimeLineWgt::trackMoveTo(int, int) {}
