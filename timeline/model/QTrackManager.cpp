/*
 * Keeps the timeline's tracks as children of one root node and the media blocks as children of
 * each track, and does every structural edit on them: adding, moving, swapping and deleting
 * tracks, creating, removing and ripple-deleting blocks, and copying the selection to a clipboard
 * of owned block copies. Each edit updates the tree, pushes or records an undo command through the
 * undo manager when one is set, and emits a signal so views can follow. The play duration is
 * derived from the block ends unless a fixed play time overrides it. setCombinedMediaData swaps
 * the root for a combined block's sub-track root; from then on the manager neither releases nor
 * deletes that root. All state lives in Private, including the media id counter and the reference
 * count that release() uses to delete the manager.
 */
#include "timeline/model/QTrackManager.h"

#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddTrackCommand.h"
#include "timeline/undo/RNTLRemoveMediaCommand.h"
#include "timeline/undo/RNTLRemoveTrackCommand.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"

#include <QDebug>
#include <QUndoStack>

#include <algorithm>

namespace {

// End time of a block, one past its last moment: a block starting at 100 with duration 50 ends at
// 150.
qint64 blockEnd(QBaseTrackChunk* block) { return block->getBlockStartTime() + block->getBlockDuration(); }

// A block with no real body chunk counts as real; only real blocks get media ids and the added and
// deleted block signals.
bool isReal(QBaseTrackChunk* block) { return block->getRealBodyChunk() == nullptr; }

// Unchecked cast and index: every child of a track is treated as a QMediaBlockChunk, and callers
// keep the index below the child count.
QMediaBlockChunk* blockAt(QTrackItemChunk* track, int index)
{
    return static_cast<QMediaBlockChunk*>(track->getChildren(static_cast<unsigned>(index)));
}

} // namespace

struct QTrackManager::Private
{
    // Non-null while editing a combined block; root then belongs to that block's combiner
    // controller and is never deleted here.
    QMediaBlockChunk* combined = nullptr;
    QTrackItemChunk* root = new QTrackItemChunk;
    // Greatest block end seen, kept up to date by recomputePlayDuration and updateMaxTime.
    qint64 playDuration = 0;
    // When non-zero, replaces playDuration in getPlayDuration and stops every automatic update of
    // it.
    qint64 fixedPlayTime = 0;
    QList<QMediaBlockChunk*> clipboard;
    // Smallest start time among the copied blocks, -1 until a copy is made; a paste can offset
    // from it.
    qint64 copyMinimum = -1;
    // Smallest track row among the copied blocks, -1 until a copy is made.
    int copyMinRow = -1;
    // Starts at 1 for the creator; release() deletes the manager when it reaches 0.
    int refCount = 1;
    QRNTLUndoManager* undoManager = nullptr;
    QRNTimeLineWgt* timeLineWgt = nullptr;
    QTLTransitionManager* transitionManager = nullptr;
    QTLMotionManager* motionManager = nullptr;
    // Next media unique id to hand out; 0 on a block means it has none yet.
    int mediaIdCount = 1;
    // Default for trackIsEditEnable and for whether hiding a track clears its selection.
    bool hiddenEditable = false;
    // Owned by the manager and deleted in the destructor.
    QMediaDataRefresh* refresh = new QMediaDataRefresh;
};

QTrackManager::QTrackManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    // The first manager created becomes the one QCombinerTrackManger reaches; later managers leave
    // that link alone.
    if (!QCombinerTrackManger::getTrackManger())
        QCombinerTrackManger::setTrackManager(this);
}

QTrackManager::~QTrackManager()
{
    // Also when deleted without release (by its QObject parent): no dangling link.
    if (QCombinerTrackManger::getTrackManger() == this)
        QCombinerTrackManger::setTrackManager(nullptr);
    delete d->refresh;
    d->refresh = nullptr;
    // Does nothing in combined mode, so a combined block's sub-tracks outlive the manager.
    releaseDatas();
    // The root is deleted only when this manager created it.
    if (!d->combined)
        delete d->root;
    // Clipboard copies are owned here, with their motions.
    clearBkChunkClipboard();
    delete d;
}

void QTrackManager::addRef() { ++d->refCount; }

// Each addRef needs one matching release; the last one deletes the manager.
void QTrackManager::release()
{
    if (--d->refCount == 0)
        delete this;
}

void QTrackManager::setUndoManager(QRNTLUndoManager* undoManager) { d->undoManager = undoManager; }
QRNTLUndoManager* QTrackManager::undoManager() { return d->undoManager; }
void QTrackManager::setTimelineWgt(QRNTimeLineWgt* timeLineWgt)
{
    d->timeLineWgt = timeLineWgt;
    d->refresh->setTimelineWgt(timeLineWgt);
}

QMediaDataRefresh* QTrackManager::mediaDataRefreshObject() { return d->refresh; }
void QTrackManager::setTransitionMgr(QTLTransitionManager* manager) { d->transitionManager = manager; }
void QTrackManager::setMotionMgr(QTLMotionManager* manager) { d->motionManager = manager; }
void QTrackManager::resetMediaIdCount() { d->mediaIdCount = 1; }

// No bounds check; callers keep row within 0 and getTrackCount() - 1.
QTrackItemChunk* QTrackManager::trackAt(int row)
{
    return static_cast<QTrackItemChunk*>(d->root->getChildren(static_cast<unsigned>(row)));
}

// Detaches the block's transition bridges and motions and pushes a remove command; every caller
// runs it while the block is still in its track and before deleting it.
void QTrackManager::releaseBlockForRemoval(QMediaBlockChunk* block)
{
    if (d->transitionManager)
        d->transitionManager->releaseMediaBridge(block);
    if (d->motionManager)
        d->motionManager->releaseMediaMotion(block);
    if (d->undoManager)
        d->undoManager->pushCommand([&]() -> QUndoCommand* { return new RNTLRemoveMediaCommand(d->timeLineWgt, block); });
}

// Takes, over all tracks, the end of each track's last block by location; with no blocks the
// result is 0. Tracks ending at 300 and 450 give 450.
qint64 QTrackManager::lastBlockEnd()
{
    qint64 end = 0;
    for (int row = 0; row < getTrackCount(); ++row) {
        if (QMediaBlockChunk* last = trackAt(row)->getLastLocationNode())
            end = std::max(end, blockEnd(last));
    }
    return end;
}

// Ignores fixedPlayTime; callers check it is 0 first where that matters.
void QTrackManager::recomputePlayDuration()
{
    d->playDuration = lastBlockEnd();
    emit emitPlayDurationChange(d->playDuration);
}

// Tracks ---------------------------------------------------------------------------------

QTrackItemChunk* QTrackManager::trackChunks() { return d->root; }
// A null root counts as zero tracks.
int QTrackManager::getTrackCount() { return d->root ? d->root->getChildrenCount() : 0; }
bool QTrackManager::IsValid(int row) { return row >= 0 && row < getTrackCount(); }
int QTrackManager::indexOf(QTrackItemChunk* track) { return d->root->indexOf(track); }
QTrackItemChunk* QTrackManager::creatTrackItem() { return new QTrackItemChunk; }

// Inserting at a row shifts the ids of that row and the ones after it up by one, so ids equal rows
// again. With four tracks, inserting at row 1 renumbers old rows 1 to 3 as 2 to 4 and gives the
// new track id 1; a negative row starts the loop at 0.
void QTrackManager::insertTrack(QTrackItemChunk* track, int row)
{
    if (!track)
        return;
    track->SetID(row);
    for (int i = std::max(row, 0); i < getTrackCount(); ++i)
        trackAt(i)->SetID(i + 1);
    d->root->insertChildren(track, row);
    emit emitAddedTrack(track);
    if (d->undoManager)
        d->undoManager->recordCommand(
            [&](QUndoCommand* current) { return new RNTLAddTrackCommand(d->timeLineWgt, row, current); });
}

// Deletes every block of the track but leaves the track in place. The loop walks a copy of the
// child list because removeChildNote shrinks the real one.
void QTrackManager::releaseTrackBlockChunk(QTrackItemChunk* track)
{
    if (!track)
        return;
    qint64 greatestEnd = 0;
    for (QTreeNode* node : std::vector<QTreeNode*>(track->getChildrenList())) {
        auto* block = static_cast<QMediaBlockChunk*>(node);
        releaseBlockForRemoval(block);
        if (isReal(block))
            emit emitDeletedBlock(block, true);
        // Check state is cleared while the block is still in the track, before it is detached.
        if (block->GetCheck() != 0)
            block->SetCheck(0);
        greatestEnd = std::max(greatestEnd, blockEnd(block));
        track->removeChildNote(block, false);
        delete block;
    }
    track->removeAllchildren();
    if (track->getWatermarkObject() && track->getAudioBgObject())
        emit emitDeletedTrack(track);
    // Recomputes only when a deleted block reached the current duration: with duration 500, a
    // block ending at 500 triggers it and one ending at 300 does not.
    if (greatestEnd >= 1 && greatestEnd >= d->playDuration && d->fixedPlayTime == 0)
        recomputePlayDuration();
}

// Renumbers the ids from the track's row onward, empties it, signals and records the undo command,
// then detaches and deletes it; the pointer is dangling afterwards.
void QTrackManager::deleteTrack(QTrackItemChunk* track)
{
    if (!track)
        return;
    for (int i = std::max(track->GetID(), 0); i < getTrackCount(); ++i)
        trackAt(i)->SetID(i - 1);
    releaseTrackBlockChunk(track);
    emit emitDeletedTrack(track);
    if (d->undoManager)
        d->undoManager->pushCommand([&]() -> QUndoCommand* { return new RNTLRemoveTrackCommand(d->timeLineWgt, track); });
    d->root->removeChildNote(track, false);
    delete track;
}

// Collects first and deletes afterwards, since deleting inside the row loop would shift later
// tracks into rows already passed. Main, reverse and empty-flagged tracks stay even with no
// blocks.
void QTrackManager::delectEmptyTrack()
{
    QList<QTrackItemChunk*> empty;
    for (int row = 0; row < getTrackCount(); ++row) {
        QTrackItemChunk* track = trackAt(row);
        if (track->getChildrenCount() == 0 && !track->getIsMainTrack() && !track->getIsReverseTrack()
            && !track->getIsEmptyTrack())
            empty << track;
    }
    for (QTrackItemChunk* track : empty)
        deleteTrack(track);
}

// The reverse track always sits at row 0; returns false when row 0 already holds one.
bool QTrackManager::addReverseTrack()
{
    if (getTrackCount() > 0 && trackAt(0)->getIsReverseTrack())
        return false;
    auto* track = new QTrackItemChunk;
    track->setTrackName("ReverseTrack");
    track->setIsReverseTrack(true);
    d->root->insertChildren(track, 0);
    return true;
}

// Returns false unless row 0 holds a reverse track, which is then detached and deleted.
bool QTrackManager::removeReverseTrack()
{
    if (getTrackCount() == 0 || !trackAt(0)->getIsReverseTrack())
        return false;
    QTrackItemChunk* track = trackAt(0);
    d->root->removeChildNote(track, false);
    delete track;
    return true;
}

// Sets every track's id to its row.
void QTrackManager::refreshTrackID()
{
    for (int row = 0; row < getTrackCount(); ++row)
        trackAt(row)->SetID(row);
}

// Swaps the rows of two root tracks and then their ids; returns false if either is null or not a
// child of the root.
bool QTrackManager::swapTrackItem(QTrackItemChunk* first, QTrackItemChunk* second)
{
    if (!first || !second || getTrackCount() == 0)
        return false;
    int a = d->root->indexOf(first);
    int b = d->root->indexOf(second);
    if (a < 0 || b < 0)
        return false;
    if (a != b) {
        QTrackItemChunk* low = a < b ? first : second;
        QTrackItemChunk* high = a < b ? second : first;
        const int lowRow = std::min(a, b);
        const int highRow = std::max(a, b);
        // Through remove and insert, so that every list and count of the root follows.
        d->root->removeChildNote(high, false);
        d->root->removeChildNote(low, false);
        d->root->insertChildren(high, lowRow);
        d->root->insertChildren(low, highRow);
    }
    // The ids swap even when both pointers are the same track, which leaves them unchanged.
    const int firstId = first->GetID();
    first->SetID(second->GetID());
    second->SetID(firstId);
    return true;
}

// Moves a track to the target's row and renumbers ids from the lower of the two rows. With A B C
// D, moving A onto C gives B C A D, so A lands after C; moving D onto B gives A D B C, so D lands
// before B.
bool QTrackManager::trackMoveInstallToTrack(QTrackItemChunk* moved, QTrackItemChunk* target)
{
    if (getTrackCount() == 0 || !moved || !target || moved == target)
        return false;
    const int from = d->root->indexOf(moved);
    const int to = d->root->indexOf(target);
    if (from < 0 || to < 0)
        return false;
    d->root->removeChildNote(moved, false);
    d->root->insertChildren(moved, to);
    for (int i = std::min(from, to); i < getTrackCount(); ++i)
        trackAt(i)->SetID(i);
    emit emitRefreshTrack(moved);
    return true;
}

// Returns the sibling just above the track in its own parent, or null at the top or when that
// sibling is a reverse track.
QTrackItemChunk* QTrackManager::getPreviousForTrack(QTrackItemChunk* track)
{
    if (!track)
        return nullptr;
    QTreeNode* parent = track->getParent();
    if (!parent)
        return nullptr;
    const int index = parent->indexOf(track);
    if (index <= 0)
        return nullptr;
    auto* previous = static_cast<QTrackItemChunk*>(parent->getChildren(unsigned(index - 1)));
    return previous->getIsReverseTrack() ? nullptr : previous;
}

void QTrackManager::setHiddenTrackEditable(bool editable) { d->hiddenEditable = editable; }
bool QTrackManager::hiddenTrackEditable() { return d->hiddenEditable; }

// A hidden track is editable only when hiddenEditable is set, and a locked track never is.
bool QTrackManager::trackIsEditEnable(QTrackItemChunk* track, bool hiddenEditable)
{
    if (!track)
        return false;
    if (!track->trackIsVisible() && !hiddenEditable)
        return false;
    return !track->trackIsLocked();
}

bool QTrackManager::trackIsEditEnable(QTrackItemChunk* track) { return trackIsEditEnable(track, d->hiddenEditable); }

void QTrackManager::setTrackVisible(QTrackItemChunk* track, bool visible)
{
    if (!track)
        return;
    // Counted before the change so the selection signal fires only when hiding really unchecked
    // something.
    const int checked = track->getCheckCount();
    track->setTrackVisible(visible);
    if (!visible && !d->hiddenEditable)
        uncheckTrack(track);
    emit emitTrackVisible(track, visible);
    if (track->getCheckCount() != checked)
        emit emitBlockSelectChange();
}

void QTrackManager::uncheckTrack(QTrackItemChunk* track)
{
    track->setCheckAllItem(false);
    setTrackEffectCheck(track, false);
    setTrackTransCheck(track, false);
}

void QTrackManager::setTrackLocked(QTrackItemChunk* track, bool locked)
{
    if (!track)
        return;
    track->setTrackLocked(locked);
    // Counted after the lock flag is set but before unchecking, so the signal fires only if
    // locking cleared a selection.
    const int checked = track->getCheckCount();
    if (locked) {
        uncheckTrack(track);
    }
    emit emitTrackLocked(track, locked);
    if (track->getCheckCount() != checked)
        emit emitBlockSelectChange();
}

void QTrackManager::setTrackMuted(QTrackItemChunk* track, bool muted)
{
    if (!track)
        return;
    qDebug() << "----track--------" << (muted ? "true" : "false");
    track->setTrackMuted(muted);
    emit emitTrackMuted(track, muted);
}

// Sets the check state of the bridge objects of both transitions of every block, head and tail.
void QTrackManager::setTrackTransCheck(QTrackItemChunk* track, bool checked)
{
    if (!track)
        return;
    for (QTreeNode* node : track->getChildrenList()) {
        QTLTransitionController* transitions = static_cast<QMediaBlockChunk*>(node)->getTransitionController();
        if (!transitions)
            continue;
        for (bool head : {true, false}) {
            QTransitionBlockChunk* transition = transitions->getTransition(head);
            if (transition && transition->getBridgeObject())
                transition->getBridgeObject()->SetCheck(checked ? 1 : 0);
        }
    }
}

// Checks or unchecks all effect chunks of every block on the track.
void QTrackManager::setTrackEffectCheck(QTrackItemChunk* track, bool checked)
{
    if (!track)
        return;
    for (QTreeNode* node : track->getChildrenList()) {
        QEffectController* effects = static_cast<QMediaBlockChunk*>(node)->getEffectController();
        if (effects && effects->getEffectChunks())
            effects->getEffectChunks()->setCheckAllItem(checked);
    }
}

void QTrackManager::setEffectBlockCheck(bool checked)
{
    for (int row = 0; row < getTrackCount(); ++row)
        setTrackEffectCheck(trackAt(row), checked);
}

void QTrackManager::trackMediaSortChange(QTrackItemChunk* track) { emit emitTrackMediaSortChange(track); }

// Blocks ---------------------------------------------------------------------------------

QMediaBlockChunk* QTrackManager::creatBlockChunk(qint64 duration, blockMediaType type)
{
    // A duration under 1 gives null; the caller owns the new block until it is added to a track.
    if (duration < 1)
        return nullptr;
    auto* block = new QMediaBlockChunk;
    block->setBlockDuration(duration);
    block->setMediaType(type);
    return block;
}

QMediaBlockChunk* QTrackManager::creatAddBlockChunk(QTrackItemChunk* track, qint64 duration, qint64 start,
                                                    blockMediaType type, qint64 trimLeft, qint64 trimRight)
{
    // Returns null for a null track or a duration under 1.
    if (!track || duration < 1)
        return nullptr;
    auto* block = new QMediaBlockChunk;
    block->setBlockDuration(duration);
    block->setMediaType(type);
    // Source length is the visible duration plus both trims: 1000 with trims 200 and 300 gives
    // 1500.
    block->setSourceDoration(duration + trimLeft + trimRight);
    if (start >= 0) {
        block->setBlockStartTime(start);
    } else {
        // A negative start appends the block at the end of the track's last block, or at 0 on an
        // empty track.
        QMediaBlockChunk* last = track->getLastLocationNode();
        block->setBlockStartTime(last ? blockEnd(last) : 0);
    }
    block->setTrimLeftTimeLeng(trimLeft);
    block->setTrimRightTimeLeng(trimRight);
    addTrackBlockChunk(track, block);
    const qint64 end = blockEnd(block);
    // Extends the play duration when the new block ends at or beyond it.
    if (end > 0 && end >= d->playDuration)
        updateMaxTime(end);
    return block;
}

void QTrackManager::addTrackBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block)
{
    if (!track || !block)
        return;
    // A pending media-data refresh is signalled once, then the flag is cleared.
    if (block->getIsNeedRefreshMediaData()) {
        emit emitBlockRefreshMediaData(block);
        block->setIsNeedRefreshMediaData(false);
    }
    const bool real = isReal(block);
    // Only real blocks without an id get one, taken from the counter, which then increases.
    if (real && block->getMediaUniqueID() == 0)
        block->setMediaUniqueID(d->mediaIdCount++);
    track->addChildren(block);
    d->refresh->creatRefreshObject(block);
    if (real)
        emit emitAddedBlock(block);
}

// Detaches the block without deleting it; the refresh object is dropped only when release is set.
void QTrackManager::removeBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block, bool release)
{
    if (!track || !block)
        return;
    block->SetCheck(0);
    if (release)
        d->refresh->removeRefreshObject(block);
    if (isReal(block))
        emit emitDeletedBlock(block, release);
    track->removeChildNote(block, false);
}

// Deletes the selected real blocks (check state 2) of every track not flagged as a fixed main
// track (attribute bit 1).
void QTrackManager::deleteSelectBlockChunk()
{
    bool deleted = false;
    qint64 greatestEnd = 0;
    for (int row = 0; row < getTrackCount(); ++row) {
        QTrackItemChunk* track = trackAt(row);
        if (track->getMainTrackAttribute() & 1)
            continue;
        // The index moves on only when a block stays, because a removal slides the next block into
        // index i.
        for (int i = 0; i < track->getChildrenCount();) {
            QMediaBlockChunk* block = blockAt(track, i);
            if (block->GetCheck() != 2 || !isReal(block)) {
                ++i;
                continue;
            }
            releaseBlockForRemoval(block);
            removeBlockChunk(track, block, true);
            // Read before the delete, while the block is still valid.
            greatestEnd = std::max(greatestEnd, blockEnd(block));
            delete block;
            deleted = true;
        }
    }
    if (deleted)
        emit emitBlockSelectChange();
    if (greatestEnd >= 1 && greatestEnd >= d->playDuration && d->fixedPlayTime == 0)
        recomputePlayDuration();
}

// Deletes the selected blocks of every track not flagged as a fixed main track and pulls each
// later block of the same track left by the deleted block's duration.
void QTrackManager::rippleDeleteSelectBlockChunk()
{
    bool deleted = false;
    for (int row = 0; row < getTrackCount(); ++row) {
        QTrackItemChunk* track = trackAt(row);
        if (track->getMainTrackAttribute() & 1)
            continue;
        for (int i = 0; i < track->getChildrenCount();) {
            QMediaBlockChunk* block = blockAt(track, i);
            if (block->GetCheck() != 2) {
                ++i;
                continue;
            }
            releaseBlockForRemoval(block);
            // Start and duration are kept before the block goes. Removing a block at 100 with
            // duration 50 moves a block starting at 200 to 150.
            const qint64 start = block->getBlockStartTime();
            const qint64 duration = block->getBlockDuration();
            std::vector<IBaseChunk*> ordered;
            track->getLocationSortList(ordered, true, false);
            for (IBaseChunk* node : ordered) {
                auto* later = static_cast<QMediaBlockChunk*>(node);
                if (later->getBlockStartTime() <= start)
                    continue;
                const qint64 newStart = later->getBlockStartTime() - duration;
                // The undo command is built before the start changes, so it can still read the
                // block's old time.
                if (d->undoManager) {
                    d->undoManager->pushCommand([&]() -> QUndoCommand* {
                        return new RNTLSetMediaTimeCommand(d->timeLineWgt, later,
                                                           RNTLMediaTimeInfo::movedTo(later, newStart), BlockMoved);
                    });
                }
                later->setBlockStartTime(newStart);
                // A combined block takes its sub-blocks along through refreshOperatedCombinerTime.
                refreshOperatedCombinerTime(later, BlockMoved);
                emit emitBlockOperatedChange(later, BlockMoved);
            }
            removeBlockChunk(track, block, true);
            delete block;
            deleted = true;
        }
    }
    if (deleted)
        emit emitBlockSelectChange();
    // Recomputed after every call unless a fixed play time is set.
    if (d->fixedPlayTime == 0)
        recomputePlayDuration();
}

void QTrackManager::releaseDatas()
{
    // In combined mode the tree belongs to the combined block and is left untouched.
    if (d->combined)
        return;
    emit emitDeleteAllTrack();
    if (!d->root)
        return;
    d->root->setCheckAllItem(false);
    // Detach before deleting: detaching reads the child's counts.
    const std::vector<QTreeNode*> tracks = d->root->getChildrenList();
    d->root->removeAllchildren();
    for (QTreeNode* trackNode : tracks) {
        auto* track = static_cast<QTrackItemChunk*>(trackNode);
        const std::vector<QTreeNode*> blocks = track->getChildrenList();
        track->removeAllchildren();
        for (QTreeNode* node : blocks) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            // Motions are released per block before the block is deleted.
            QTLMotionManager::releaseMediaAllMotion(block);
            delete block;
        }
        delete track;
    }
}

int QTrackManager::getBlockChunkCount()
{
    int count = 0;
    for (int row = 0; row < getTrackCount(); ++row)
        count += trackAt(row)->getChildrenCount();
    return count;
}

// Read from the root's own check count rather than by walking the blocks.
int QTrackManager::getBlockChunkSelectCount() { return d->root->getCheckCount(); }

// Collects blocks with check state 2 in row order and stamps each with its row, which
// copySelectBlockChunk uses for the smallest row.
void QTrackManager::getBlockChunkSelectList(QList<QMediaBlockChunk*>& list, bool skipFixed)
{
    for (int row = 0; row < getTrackCount(); ++row) {
        QTrackItemChunk* track = trackAt(row);
        if (skipFixed && (track->getMainTrackAttribute() & 1))
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            if (block->GetCheck() == 2) {
                block->setTempRow(row);
                list << block;
            }
        }
    }
}

void QTrackManager::getBlockChunkListForType(QList<QMediaBlockChunk*>& list, blockMediaType type)
{
    for (int row = 0; row < getTrackCount(); ++row) {
        for (QTreeNode* node : trackAt(row)->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            if (block->getMediaType() == type)
                list << block;
        }
    }
}

void QTrackManager::checkStateChanged() { emit emitBlockSelectChange(); }

// Refreshes a combined block's sub-blocks first, then signals the operation on the block itself.
void QTrackManager::blockMoveOperated(QMediaBlockChunk* block, int operation)
{
    refreshOperatedCombinerTime(block, operation);
    emit emitBlockOperatedChange(block, operation);
}

// Only blocks of media type 256 carry sub-tracks here. A temporary QCombinerTrackManger bound to
// the block syncs ratio to time, then every sub-block is refreshed recursively and signalled, so
// nested combined blocks follow too.
void QTrackManager::refreshOperatedCombinerTime(QMediaBlockChunk* block, int operation)
{
    if (!block || block->getMediaType() != blockMediaType(256))
        return;
    QCombinerTrackManger combiner;
    combiner.setCombinerMediaChunk(block);
    QTrackItemChunk* subTracks = combiner.currtTrackItems();
    if (!subTracks || subTracks->getChildrenCount() == 0)
        return;
    combiner.syncRatioToTime();
    for (QTreeNode* trackNode : subTracks->getChildrenList()) {
        for (QTreeNode* node : trackNode->getChildrenList()) {
            auto* sub = static_cast<QMediaBlockChunk*>(node);
            refreshOperatedCombinerTime(sub, operation);
            emit emitBlockOperatedChange(sub, operation);
        }
    }
}

// Signals the views and gives the block a refresh object through the refresh manager.
void QTrackManager::refreshBKChunk(QMediaBlockChunk* block)
{
    if (!block)
        return;
    emit emitRefreshBlock(block);
    d->refresh->creatRefreshObject(block);
}

void QTrackManager::trackOpeateChange() { emit emitTrackOpeateChange(); }

bool QTrackManager::copyMediaBlockData(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    if (target && source)
        target->copyBlockData(*source);
    return true;
}

void QTrackManager::copyBlockChunkData(QMediaBlockChunk* block, QVariant& value)
{
    // Slots receive value by reference and may fill it with the host's data for the block.
    emit emitBlockChunkCopyData(block, value);
}

void QTrackManager::insertBlockChunkToList(int, QMediaBlockChunk*) {}

// Play duration and clipboard ------------------------------------------------------------

qint64 QTrackManager::getPlayDuration() { return d->fixedPlayTime != 0 ? d->fixedPlayTime : d->playDuration; }

// Ignored while a fixed play time is set or when nothing changes; a time under 1 means recompute
// from the blocks. The new value may also be smaller than the old one.
void QTrackManager::updateMaxTime(qint64 time)
{
    if (d->fixedPlayTime != 0 || time == d->playDuration)
        return;
    if (time < 1)
        time = lastBlockEnd();
    d->playDuration = time;
    emit emitPlayDurationChange(time);
}

// Returns 1 when time is past the play duration, 0 when equal and -1 when before it; any time
// under 1 gives -1.
int QTrackManager::blockChunkCompareMaxTime(qint64 time)
{
    if (time < 1)
        return -1;
    if (time > d->playDuration)
        return 1;
    return time < d->playDuration ? -1 : 0;
}

// Setting 0 returns to the computed duration; the signal carries the new fixed value.
void QTrackManager::setFixedPlayTime(qint64 time)
{
    if (time == d->fixedPlayTime)
        return;
    d->fixedPlayTime = time;
    emit emitPlayDurationChange(time);
}

// Replaces the clipboard with copies of the selection, skipping fixed main tracks; returns false
// and keeps the old clipboard when nothing is selected.
bool QTrackManager::copySelectBlockChunk()
{
    QList<QMediaBlockChunk*> selection;
    getBlockChunkSelectList(selection, true);
    if (selection.isEmpty())
        return false;
    clearBkChunkClipboard();
    if (d->transitionManager)
        d->transitionManager->clearTransitionClipboard();
    d->copyMinimum = -1;
    d->copyMinRow = -1;
    for (QMediaBlockChunk* source : selection) {
        QVariant value = source->getVariant();
        // The host fills the copy's variant through the signal before the copy is made.
        emit emitBlockChunkCopyData(source, value);
        auto* copy = new QMediaBlockChunk;
        copy->copyBlockData(*source);
        copy->setVariant(value);
        // The group index is parked in the temp field and cleared, so the copy belongs to no group
        // until it is pasted.
        copy->setGroupTempIndex(copy->getGroupIndex());
        copy->setGroupIndex(-1);
        if (d->transitionManager) {
            for (bool head : {true, false}) {
                // Head and tail transitions are copied only when a transition manager is set, and
                // each copy is reparented to the new block.
                QTransitionBlockChunk* transition = source->getTransitionController()->getTransition(head);
                if (!transition)
                    continue;
                if (QTransitionBlockChunk* copied = d->transitionManager->copySelectBlockChunkTrans(transition)) {
                    copied->setParentMediaChunk(copy);
                    copy->getTransitionController()->setTransition(copied, head);
                }
            }
        }
        if (d->motionManager)
            d->motionManager->copySelectBlockChunkMotion(copy, source);
        d->clipboard << copy;
        const qint64 start = source->getBlockStartTime();
        // Running minima: blocks at 300 on row 2 and at 150 on row 1 give 150 and 1.
        d->copyMinimum = d->copyMinimum == -1 ? start : std::min(d->copyMinimum, start);
        d->copyMinRow = d->copyMinRow == -1 ? source->getTempRow() : std::min(d->copyMinRow, source->getTempRow());
    }
    return true;
}

QList<QMediaBlockChunk*>& QTrackManager::getClipboardList() { return d->clipboard; }

// Each copy is owned by the clipboard; its motions are released before it is deleted.
void QTrackManager::clearBkChunkClipboard()
{
    for (QMediaBlockChunk* copy : d->clipboard) {
        QTLMotionManager::releaseMediaAllMotion(copy);
        delete copy;
    }
    d->clipboard.clear();
}
qint64 QTrackManager::getCopyMinimum() { return d->copyMinimum; }
int QTrackManager::getCopyMinRow() { return d->copyMinRow; }

// Combined editing -----------------------------------------------------------------------

bool QTrackManager::setCombinedMediaData(QMediaBlockChunk* block)
{
    // Accepts only blocks of media type 256 whose combiner controller has a sub-track root;
    // otherwise nothing changes.
    if (!block || block->getMediaType() != blockMediaType(256))
        return false;
    QTLCombinerController* combiner = block->getCombinerController();
    if (!combiner || !combiner->trackItemChunks())
        return false;
    // Releases the current tracks only when this manager owns them; a previous combined root stays
    // with its block.
    releaseDatas();
    if (!d->combined)
        delete d->root;
    d->combined = block;
    // The manager edits the combined block's sub-tracks in place from now on, renumbered so ids
    // match rows.
    d->root = combiner->trackItemChunks();
    refreshTrackID();
    emit emitCombinedMediaChanged();
    return true;
}

QMediaBlockChunk* QTrackManager::getCombinedMediaChunk() { return d->combined; }
