/*
 * Edits blocks that already sit on tracks and records each change through the undo manager. It
 * covers splitting a block at a time together with its transitions, trimming either edge, changing
 * duration or speed, placing new or pasted blocks on rows that have room, deleting the selection,
 * and laying a list of blocks end to end. The editing methods mostly follow one order: record the
 * new times with an undo command, apply the setters, call blockMoveOperated with the edge that
 * moved, then correctFades. Many also refresh the timeline's end afterwards. The view's row order,
 * selection clearing, grouping and transition room come in as optional hooks, each of which is
 * skipped or falls back when unset. m_fixedLength caps where a block may end, and m_rightAppend
 * lets an end trim run past the source into the right-append length.
 */
#include "timeline/model/QTLBlockEditor.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/TLMediaTransInfo.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLBridgeAddTransCommand.h"
#include "timeline/undo/RNTLBridgeRemoveTransCommand.h"
#include "timeline/undo/RNTLMediaCheckStateCommand.h"
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"
#include "timeline/undo/RNTLSetTrackEmptyCommand.h"
#include "timeline/undo/RNTLTrimTransitionCommand.h"

#include <QDebug>
#include <QVariant>

#include <algorithm>
#include <vector>

QTLBlockEditor::QTLBlockEditor(QTrackManager* manager, QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt)
    : m_manager(manager)
    , m_undo(undoManager)
    , m_timeline(timeLineWgt)
{
}

void QTLBlockEditor::setMotionManager(QTLMotionManager* manager) { m_motions = manager; }
void QTLBlockEditor::setTransitionManager(QTLTransitionManager* manager) { m_transitions = manager; }
void QTLBlockEditor::setHooks(const Hooks& hooks) { m_hooks = hooks; }
void QTLBlockEditor::setRightAppend(bool enable) { m_rightAppend = enable; }
void QTLBlockEditor::setFixedLength(qint64 length) { m_fixedLength = length; }

void QTLBlockEditor::record(const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make)
{
    if (m_undo)
        m_undo->recordCommand(make);
}

void QTLBlockEditor::recordTimes(QMediaBlockChunk* block, const RNTLMediaTimeInfo& times, int operation)
{
    QRNTimeLineWgt* wgt = m_timeline;
    if (m_undo)
        m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetMediaTimeCommand(wgt, block, times, operation); });
}

void QTLBlockEditor::correctFades(QMediaBlockChunk* block, bool fadeOutFirst)
{
    if (m_hooks.correctFades)
        m_hooks.correctFades(block, fadeOutFirst);
}

// Ghosts and blocks that have a ghost are never split. The time must lie strictly inside the
// block, and both parts must reach either the minimum or the minimum without transitions. For
// example, start 1000, duration 6000 and time 3000 give parts of 2000 and 4000; with a minimum of
// 2500 and a bare minimum of 1000 the block is still a candidate.
bool QTLBlockEditor::isApartCandidate(QMediaBlockChunk* block, qint64 time, bool selectedOnly)
{
    if (!block || block->getRealBodyChunk() || block->getFakebodyChunk())
        return false;
    // The selectedOnly filters throughout treat check state 2 as selected.
    if (selectedOnly && block->GetCheck() != 2)
        return false;
    const qint64 left = time - block->getBlockStartTime();
    const qint64 right = block->getBlockDuration() - left;
    if (left <= 0 || right <= 0)
        return false;
    const qint64 minimum = block->getMinimumDuration();
    const qint64 bare = block->getMinimumDurationNoTrans();
    return (left >= minimum && right >= minimum) || (left >= bare && right >= bare);
}

QMediaBlockChunk* QTLBlockEditor::apartCandidate(QTrackItemChunk* track, qint64 time, bool selectedOnly)
{
    // Children are tried in child order and the first that qualifies wins, so at most one block
    // per track is ever split.
    for (int i = 0; track && i < track->getChildrenCount(); ++i) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(track->getChildren(i));
        if (isApartCandidate(block, time, selectedOnly))
            return block;
    }
    return nullptr;
}

bool QTLBlockEditor::hasBlockAroundTime(const QList<QTrackItemChunk*>& tracks, qint64 time, bool selectedOnly)
{
    for (QTrackItemChunk* track : tracks) {
        for (int i = 0; track && i < track->getChildrenCount(); ++i) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(track->getChildren(i));
            if (!block || (selectedOnly && block->GetCheck() != 2))
                continue;
            // Both comparisons are strict: a block that starts or ends exactly at the time does
            // not count as being around it.
            if (block->getBlockStartTime() < time && block->getBlockStartTime() + block->getBlockDuration() > time)
                return true;
        }
    }
    return false;
}

QList<QMediaBlockChunk*> QTLBlockEditor::apartCandidates(const QList<QTrackItemChunk*>& tracks, qint64 time,
                                                         bool selectedOnly)
{
    QList<QMediaBlockChunk*> list;
    for (QTrackItemChunk* track : tracks) {
        // Tracks that are not edit-enabled contribute nothing, and so does every track when there
        // is no manager.
        if (!m_manager || !m_manager->trackIsEditEnable(track))
            continue;
        if (QMediaBlockChunk* block = apartCandidate(track, time, selectedOnly))
            list.append(block);
    }
    return list;
}

bool QTLBlockEditor::cutApartList(const QList<QMediaBlockChunk*>& list, qint64 time, bool selectedOnly,
                                  bool selectedPolicy, QMediaBlockChunk* dropped, bool keepGroups)
{
    if (list.isEmpty() || !m_manager)
        return false;
    // The hook receives a copy, so the loop below still walks the list as it was given.
    if (selectedOnly && !keepGroups && m_hooks.ungroupSplit) {
        QList<QMediaBlockChunk*> blocks = list;
        m_hooks.ungroupSplit(blocks);
    }
    QList<QMediaBlockChunk*> pieces;
    for (QMediaBlockChunk* block : list) {
        // selectedPolicy only matters together with selectedOnly; in that case unselected blocks
        // are left whole.
        const bool mayCut = block->GetCheck() == 2 || !selectedOnly || !selectedPolicy;
        // cutApartBlock needs the block's track, so a block without a parent is skipped.
        if (!mayCut || !block->getParent())
            continue;
        QMediaBlockChunk* piece = cutApartBlock(block, time, selectedOnly, dropped, false);
        if (!piece)
            continue;
        // Pieces cut outside a selection leave every group.
        if (!selectedOnly)
            piece->setGroupIndex(-1);
        pieces.append(piece);
    }
    if (selectedOnly && keepGroups && m_hooks.groupPieces)
        m_hooks.groupPieces(pieces);
    // True when at least one block was actually split.
    return !pieces.isEmpty();
}

// The block itself becomes the left part [start, time) and a new piece the right part [time, end).
// For example, start 0, duration 10000, trims 500/300 and time 4000 give a left part of 4000 with
// right trim 6300, and a piece at 4000 of 6000 with left trim 4500 and right trim 300. Both add up
// to 10800, as the block did.
QMediaBlockChunk* QTLBlockEditor::cutApartBlock(QMediaBlockChunk* block, qint64 time, bool selectedOnly,
                                                QMediaBlockChunk* dropped, bool recordCheckAsSet)
{
    // The parent is cast without a check, so callers pass blocks whose parent is a track.
    auto* track = block ? static_cast<QTrackItemChunk*>(block->getParent()) : nullptr;
    if (!track || !m_manager)
        return nullptr;
    QRNTimeLineWgt* wgt = m_timeline;
    const qint64 start = block->getBlockStartTime();
    const qint64 duration = block->getBlockDuration();
    const qint64 trimLeft = block->getTrimLeftTimeLeng();
    const qint64 trimRight = block->getTrimRightTimeLeng();
    const qint64 left = time - start;
    const bool stretch = block->stretchEnable();
    const bool wasSelected = block->GetCheck() == 2;

    // The selection moves from the left part to the piece: the block is unchecked here and the
    // piece is checked once it is added.
    if (selectedOnly) {
        if (m_hooks.unselectKeyframes)
            m_hooks.unselectKeyframes(block);
        block->SetCheck(0);
    }
    // The manager's copy-data signal is emitted with the block's variant before that variant is
    // set on the piece.
    QVariant data = block->getVariant();
    emit m_manager->emitBlockChunkCopyData(block, data);
    // The piece is created at the full duration; it is cut to the right part further down.
    QMediaBlockChunk* piece = m_manager->creatBlockChunk(duration, block->getMediaType());
    piece->copyBlockData(*block);
    piece->setVariant(data);

    // The left piece is the block itself; each piece's duration plus trims stays the block's.
    const qint64 leftTrimRight = stretch ? 0 : trimRight + duration - left;
    const RNTLMediaTimeInfo leftTimes{start, left, trimLeft, leftTrimRight, block->getBlockRightAppendLeng()};
    // recordCheckAsSet only chooses which command type records the uncheck.
    if (selectedOnly) {
        if (recordCheckAsSet)
            record([&](QUndoCommand* p) { return new RNTLSetMediaCheckCommand(wgt, block, false, p); });
        else
            record([&](QUndoCommand* p) { return new RNTLMediaCheckStateCommand(wgt, block, wasSelected, false, p); });
    }
    // The time command is recorded before the setters run, with the values the block is about to
    // take.
    record([&](QUndoCommand* p) {
        return new RNTLSetMediaTimeCommand(wgt, block, leftTimes, QTrackManager::BlockEndEdge, p);
    });
    block->setBlockDuration(left);
    if (!stretch)
        block->setTrimRightTimeLeng(leftTrimRight);
    // Only the end of the left part moved, so BlockEndEdge is reported.
    m_manager->blockMoveOperated(block, QTrackManager::BlockEndEdge);
    correctFades(block, false);

    // The piece's add command is recorded before its time command, while the piece still holds the
    // copied start and full duration.
    m_manager->addTrackBlockChunk(track, piece);
    if (selectedOnly)
        piece->SetCheck(2);
    record([&](QUndoCommand* p) { return new RNTLAddMediaCommand(wgt, piece, p); });
    const qint64 pieceTrimLeft = stretch ? 0 : trimLeft + left;
    const RNTLMediaTimeInfo rightTimes{time, start + duration - time, pieceTrimLeft, piece->getTrimRightTimeLeng(),
                                       piece->getBlockRightAppendLeng()};
    record([&](QUndoCommand* p) {
        return new RNTLSetMediaTimeCommand(wgt, piece, rightTimes, QTrackManager::BlockStartEdge, p);
    });
    piece->setBlockStartTime(time);
    piece->setBlockDuration(start + duration - time);
    // Motions are split between the piece and the block after both sets of times are known.
    if (m_motions)
        m_motions->apartMediaChunkMotion(piece, block);
    correctFades(piece, true);
    if (!stretch)
        piece->setTrimLeftTimeLeng(pieceTrimLeft);
    m_manager->blockMoveOperated(piece, QTrackManager::BlockStartEdge);

    // Transitions are handled last, because their limits depend on the final sizes of both parts.
    moveApartTransitions(block, piece, time, dropped);
    return piece;
}

// The head transition stays on the left part and is trimmed when it no longer fits. The tail moves
// to the piece, unless it is bound to the block being dropped, in which case it stays and is
// trimmed to the room the hook reports.
void QTLBlockEditor::moveApartTransitions(QMediaBlockChunk* block, QMediaBlockChunk* piece, qint64 time,
                                          QMediaBlockChunk* dropped)
{
    QTLTransitionController* controller = block->getTransitionController();
    if (!controller || !controller->isSupportTransition())
        return;
    QRNTimeLineWgt* wgt = m_timeline;
    QTLTransitionManager* manager = m_transitions;
    const qint64 left = time - block->getBlockStartTime();
    QTransitionBlockChunk* head = controller->getTransition(true);
    QTransitionBlockChunk* tail = controller->getTransition(false);
    bool tailBound = false;
    // tailBound holds when the note returned by the tail's bridge belongs to the real block behind
    // dropped.
    if (dropped && tail && tail->getBridgeObject()) {
        QTransitionBlockChunk* note = tail->getBridgeObject()->getTransitionNote(false, false);
        tailBound = note && note->getParentMediaChunk() == dropped->getRealBodyChunk();
    }
    // Records the trim first and then applies it; without a transition manager only the command is
    // recorded.
    auto trim = [&](QTransitionBlockChunk* transition, qint64 length) {
        record([&](QUndoCommand* p) { return new RNTLTrimTransitionCommand(wgt, transition, length, p); });
        if (manager)
            manager->changeTransDuration(transition, length);
    };
    // A head longer than the left part is cut to that part. When the tail is bound and the left
    // part is at most twice the bare minimum, it is cut to the head's own minimum instead. For
    // example, a bare minimum of 500 and a left part of 900 give the head minimum.
    if (head && head->getTransitionDuration() > left) {
        const bool atMinimum = tailBound && left <= 2 * block->getMinimumDurationNoTrans();
        trim(head, atMinimum ? head->getMinimumDuration() : left);
    }
    if (!tail)
        return;
    if (tailBound) {
        // Without the transitionRoom hook a bound tail is left as it is.
        if (!m_hooks.transitionRoom)
            return;
        const qint64 limit = m_hooks.transitionRoom(block, false);
        if (tail->getTransitionDuration() > limit)
            trim(tail, limit);
        return;
    }
    if (!manager)
        return;
    // The removal may free the tail: what the new tail needs is read first.
    QTransitionBridgeChunk* bridge = tail->getBridgeObject();
    // The new tail is at most as long as the piece. For example, a tail of 3000 on a 2000 piece
    // becomes 2000.
    const qint64 length = qMin(tail->getTransitionDuration(), piece->getBlockDuration());
    const qint64 bridgeDuration = tail->getBridgeDuration();
    record([&](QUndoCommand* p) { return new RNTLBridgeRemoveTransCommand(wgt, tail, false, p); });
    manager->removeTransChunk(tail, false);
    // The new tail is added to the piece and joined to the same bridge the old tail used, which
    // was read before the removal.
    QTransitionBlockChunk* moved = manager->addTransitionToMedia(piece, length, bridgeDuration, false);
    record([&](QUndoCommand* p) { return new RNTLBridgeAddTransCommand(wgt, bridge, moved, false, p); });
    manager->addTransToBridge(bridge, moved);
}

// Trims the first selected block whose interior contains the time, keeping either [time, end) or
// [start, time) but never less than the block's minimum. Returns true after changing one block, or
// false when no block changed.
bool QTLBlockEditor::trimTrackToTime(QTrackItemChunk* track, bool fromStart, qint64 time)
{
    if (!track || !m_manager)
        return false;
    // Iterates over a copy of the child list, so reordering triggered by blockMoveOperated cannot
    // disturb the loop.
    for (QTreeNode* node : std::vector<QTreeNode*>(track->getChildrenList())) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(node);
        if (!block || block->GetCheck() != 2)
            continue;
        const qint64 start = block->getBlockStartTime();
        const qint64 duration = block->getBlockDuration();
        if (!(start < time && time < start + duration))
            continue;
        const qint64 minimum = block->getMinimumDuration();
        const bool stretch = block->stretchEnable();
        RNTLMediaTimeInfo times = block->getCurrtTimeInfo();
        int operation;
        if (fromStart) {
            // When the remaining part is below the minimum, the start is pulled back so that the
            // block keeps exactly the minimum. For example, start 0, duration 5000, time 4500 and
            // minimum 1000 give start 4000 and length 1000.
            const qint64 rest = start + duration - time;
            const qint64 length = std::max(rest, minimum);
            // A block that would keep its length is skipped and the search goes on to the next
            // block.
            if (length == duration)
                continue;
            times.startTime = rest >= minimum ? time : start + duration - minimum;
            times.duration = length;
            // The left trim grows by exactly as much as the start moved, so that the same source
            // frames stay at the same times.
            times.trimLeft = stretch ? 0 : times.trimLeft + times.startTime - start;
            recordTimes(block, times, QTrackManager::BlockStartEdge);
            block->setBlockStartTime(times.startTime);
            block->setBlockDuration(length);
            if (!stretch)
                block->setTrimLeftTimeLeng(times.trimLeft);
            operation = QTrackManager::BlockStartEdge;
        } else {
            // The right trim takes up whatever the duration loses. For example, duration 5000 cut
            // to 3000 adds 2000 to it.
            const qint64 length = std::max(time - start, minimum);
            times.duration = length;
            times.trimRight = stretch ? 0 : times.trimRight + duration - length;
            recordTimes(block, times, QTrackManager::BlockEndEdge);
            block->setBlockDuration(length);
            if (!stretch)
                block->setTrimRightTimeLeng(times.trimRight);
            operation = QTrackManager::BlockEndEdge;
        }
        m_manager->blockMoveOperated(block, operation);
        correctFades(block, fromStart);
        return true;
    }
    return false;
}

// Drags one edge of the block towards the time, within the source, the neighbours, the minimum and
// maximum, the timeline start and the fixed length. Returns the resulting edge position, the old
// edge when nothing changes (nothing is then recorded), or -1 for a null block.
qint64 QTLBlockEditor::trimBkChunk(QMediaBlockChunk* block, qint64 time, bool leftEdge)
{
    if (!block)
        return -1;
    if (m_manager)
        m_manager->trackOpeateChange();
    const RNTLMediaTimeInfo before = block->getCurrtTimeInfo();
    const qint64 start = before.startTime;
    const qint64 duration = before.duration;
    const qint64 end = start + duration;
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    QMediaBlockChunk* previous = track ? track->getPreviousLocationNode(block) : nullptr;
    QMediaBlockChunk* next = track ? track->getNextLocationNode(block) : nullptr;
    // Without the effectsFollowLength hook, true is passed to the minimum getter.
    const bool effectsFollow = m_hooks.effectsFollowLength && m_hooks.effectsFollowLength(block);
    qint64 minimum = block->getMinimumDurationNoEffect(!effectsFollow);
    const qint64 maximum = block->getMaximumDuration();
    const bool stretch = block->stretchEnable();

    RNTLMediaTimeInfo times = before;
    int operation;
    if (leftEdge) {
        // For a left edge the length runs from the time to the fixed end. Without stretch the
        // source before the start caps it. For example, end 10000, duration 4000, left trim 1000
        // and time 3000 give 7000, capped to 5000, so the block starts at 5000.
        qint64 length = end - time;
        if (!stretch)
            length = std::min(length, duration + before.trimLeft);
        // A start at or before the previous block's end is set to that end.
        if (previous) {
            const qint64 previousEnd = previous->getBlockStartTime() + previous->getBlockDuration();
            if (end - length <= previousEnd)
                length = end - previousEnd;
        }
        if (m_rightAppend && length < before.rightAppendLeng)
            minimum += before.rightAppendLeng;
        // The clamps apply in this order, so a later one wins over an earlier one. The last keeps
        // the new start at 0 or later.
        length = std::max(length, minimum);
        if (maximum > 0)
            length = std::min(length, maximum);
        // No block starts before the timeline does, whatever kind of track holds it.
        length = std::min(length, end);
        times.startTime = end - length;
        if (times.startTime == start)
            return start;
        times.duration = length;
        // Duration plus left trim stays constant, so the block's end frame does not shift.
        times.trimLeft = stretch ? 0 : duration + before.trimLeft - length;
        operation = QTrackManager::BlockStartEdge;
    } else {
        qint64 length = time - start;
        // With right-append enabled the end may run past the source, so the source limit is not
        // applied.
        if (!stretch && !m_rightAppend)
            length = std::min(length, duration + before.trimRight);
        if (next && start + length >= next->getBlockStartTime())
            length = next->getBlockStartTime() - start;
        length = std::max(length, minimum);
        if (maximum > 0)
            length = std::min(length, maximum);
        // A non-zero fixed length caps the block's end at that length.
        if (m_fixedLength != 0 && start + length >= m_fixedLength)
            length = m_fixedLength - start;
        if (start + length == end)
            return end;
        times.duration = length;
        // Past the source's end the surplus goes into the right-append length. For example, source
        // 8000, left trim 1000 and length 9000 give right trim 0 and append 2000, while length
        // 5000 gives right trim 2000 and append 0.
        if (m_rightAppend) {
            const qint64 used = before.trimLeft + length;
            const qint64 source = block->getSourceDuration();
            times.trimRight = used > source ? 0 : source - used;
            times.rightAppendLeng = used > source ? used - source : 0;
        } else {
            times.trimRight = duration + before.trimRight - length;
            times.rightAppendLeng = 0;
        }
        if (stretch)
            times.trimRight = 0;
        operation = QTrackManager::BlockEndEdge;
    }

    {
        // The bracket spans recording and applying, so the whole trim lives inside one named
        // scope.
        QRNTLUndoBracket bracket(m_undo, QStringLiteral("trimBkChunk"));
        recordTimes(block, times, operation);
        if (leftEdge) {
            block->setBlockStartTime(times.startTime);
            block->setBlockDuration(times.duration);
            if (!stretch)
                block->setTrimLeftTimeLeng(times.trimLeft);
        } else {
            block->setBlockDuration(times.duration);
            if (!stretch) {
                block->setTrimRightTimeLeng(times.trimRight);
                block->setBlockRightAppendLeng(times.rightAppendLeng);
            }
        }
        if (m_manager)
            m_manager->blockMoveOperated(block, operation);
        correctFades(block, leftEdge);
        // Bridges left loose by the trim are dropped inside the same bracket.
        if (m_hooks.dropLooseBridges)
            m_hooks.dropLooseBridges();
    }
    // Only an end trim refreshes the timeline's end; a start trim returns straight away.
    if (leftEdge)
        return times.startTime;
    if (m_manager)
        m_manager->updateMaxTime(-1);
    return times.startTime + times.duration;
}

// Sets the block's duration to at least its minimum, adjusts its right trim to match, then shifts
// every block that starts after it on the track by the same amount. All of this happens in one
// bracket, followed by a refresh of the timeline's end.
void QTLBlockEditor::changeBkChunkDuration(QMediaBlockChunk* block, qint64 duration)
{
    auto* track = block ? dynamic_cast<QTrackItemChunk*>(block->getParent()) : nullptr;
    if (!track || duration < 0 || !m_manager)
        return;
    {
        QRNTLUndoBracket bracket(m_undo, QStringLiteral("changeBkChunkDuration"));
        m_manager->trackOpeateChange();
        const RNTLMediaTimeInfo before = block->getCurrtTimeInfo();
        const bool stretch = block->stretchEnable();
        RNTLMediaTimeInfo times = before;
        times.duration = std::max(duration, block->getMinimumDuration());
        if (stretch) {
            times.trimRight = 0;
        } else if (m_rightAppend) {
            // Past the source's end the block plays on into its right-append length, as an
            // edge trim would give it.
            const qint64 used = before.trimLeft + times.duration;
            const qint64 source = block->getSourceDuration();
            times.trimRight = used > source ? 0 : source - used;
            times.rightAppendLeng = used > source ? used - source : 0;
        } else {
            // The source ends where it ends: the right trim never goes negative.
            times.duration = std::min(times.duration, before.duration + std::max<qint64>(before.trimRight, 0));
            times.trimRight = before.trimRight - (times.duration - before.duration);
        }
        const qint64 delta = times.duration - before.duration;
        recordTimes(block, times, QTrackManager::BlockEndEdge);
        block->setBlockDuration(times.duration);
        if (!stretch) {
            block->setTrimRightTimeLeng(times.trimRight);
            block->setBlockRightAppendLeng(times.rightAppendLeng);
        }
        correctFades(block, false);
        m_manager->blockMoveOperated(block, QTrackManager::BlockEndEdge);

        // The ordered list comes from the track; a block counts as later when it starts after the
        // block's old start.
        std::vector<IBaseChunk*> ordered;
        track->getLocationSortList(ordered, true, false);
        for (IBaseChunk* node : ordered) {
            auto* later = dynamic_cast<QMediaBlockChunk*>(node);
            if (!later || later == block || later->getBlockStartTime() <= before.startTime || delta == 0)
                continue;
            RNTLMediaTimeInfo moved = later->getCurrtTimeInfo();
            moved.startTime += delta;
            recordTimes(later, moved, QTrackManager::BlockMoved);
            later->setBlockStartTime(moved.startTime);
            m_manager->blockMoveOperated(later, QTrackManager::BlockMoved);
        }
    }
    m_manager->updateMaxTime(-1);
}

// The speed is in thousandths: length = source / (speed / 1000), so source 10000 at speed 2000
// gives 5000. When the next block or the minimum limits the length, the speed is recomputed to fit
// and written back. For example, speed 500 gives 20000; a next block 8000 after the start sets the
// limit to 8000 and the speed to 1250.
bool QTLBlockEditor::changeBkChunkSpeed(QMediaBlockChunk* block, unsigned int& speed)
{
    auto* track = block ? dynamic_cast<QTrackItemChunk*>(block->getParent()) : nullptr;
    if (!track || speed == 0 || !m_manager)
        return false;
    // The manager is notified before the equality check, so an unchanged speed still reaches it.
    m_manager->trackOpeateChange();
    if (block->getMediaSpeed() == speed)
        return false;
    const qint64 source = block->getSourceBlockDuration();
    const qint64 start = block->getBlockStartTime();
    const qint64 length = static_cast<qint64>(source / (speed / 1000.0));
    qint64 limit = -1;
    if (QMediaBlockChunk* next = track->getNextLocationNode(block)) {
        if (next->getBlockStartTime() <= start + length)
            limit = next->getBlockStartTime() - start;
    }
    if (length < block->getMinimumDuration())
        limit = block->getMinimumDuration();
    if (limit == 0)
        return false; // no room at all: no speed makes the block fit
    if (limit > 0)
        speed = static_cast<unsigned int>(1000.0 * source / limit);
    block->setBlockSpeed(speed);
    m_manager->updateMaxTime(-1);
    return true;
}

// Intervals are half-open: a block that ends exactly at start does not overlap. A null track has
// no overlap.
bool QTLBlockEditor::trackHasOverlap(QTrackItemChunk* track, qint64 start, qint64 length)
{
    for (int i = 0; track && i < track->getChildrenCount(); ++i) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(track->getChildren(i));
        if (block
            && std::max(block->getBlockStartTime(), start)
                < std::min(block->getBlockStartTime() + block->getBlockDuration(), start + length))
            return true;
    }
    return false;
}

// Main-track attribute bit 1 marks the fixed main track.
bool QTLBlockEditor::isFixedMainTrack(QTrackItemChunk* track)
{
    return track->getIsMainTrack() && (track->getMainTrackAttribute() & 1);
}

// Uses the editor's own fixed length, set through setFixedLength.
bool QTLBlockEditor::correctBlockChunk(QMediaBlockChunk* block) { return fitBlockToLength(block, m_fixedLength); }

// Returns whether the block may stay. Without a fixed length everything fits. An end past the
// fixed length is first taken out of the right-append length and then out of the right trim, and
// the block is then cut to end at the fixed length. For example, fixed 10000, start 7000, duration
// 5000 and append 500 give append 0, right trim +1500 and duration 3000.
bool QTLBlockEditor::fitBlockToLength(QMediaBlockChunk* block, qint64 fixed)
{
    if (!block)
        return false;
    if (fixed <= 0)
        return true;
    const qint64 start = block->getBlockStartTime();
    // A maximum of 0 means no limit: the start alone must then lie before the end.
    if (start + block->getMaximumDuration() >= fixed)
        return false;
    const qint64 end = start + block->getBlockDuration();
    if (end <= fixed)
        return true;
    const qint64 excess = end - fixed;
    if (!block->stretchEnable()) {
        const qint64 append = block->getBlockRightAppendLeng();
        if (append < excess) {
            block->setBlockRightAppendLeng(0);
            block->setTrimRightTimeLeng(block->getTrimRightTimeLeng() + excess - append);
        } else {
            block->setBlockRightAppendLeng(append - excess);
        }
    }
    // A block that would drop below its minimum is refused. The trims changed above are not reset
    // in that case.
    if (fixed - start < block->getMinimumDuration())
        return false;
    block->setBlockDuration(fixed - start);
    return true;
}

// The same hook-first rule as the dropper's rowCount: a set hook wins, otherwise the manager's
// track count is used.
int QTLBlockEditor::placementRowCount()
{
    if (m_hooks.rowCount)
        return m_hooks.rowCount();
    return m_manager ? m_manager->getTrackCount() : 0;
}

QTrackItemChunk* QTLBlockEditor::placementTrack(int row)
{
    if (row < 0 || row >= placementRowCount())
        return nullptr;
    if (m_hooks.trackOfRow)
        return m_hooks.trackOfRow(row);
    return static_cast<QTrackItemChunk*>(m_manager->trackChunks()->getChildren(unsigned(row)));
}

// A row in range gives that row's track; any other row appends a track. The row is written back as
// the old count only when it was -1. A track marked empty loses that mark, and its reverse-empty
// mark too, with the change recorded.
QTrackItemChunk* QTLBlockEditor::placementTrackOrNew(int& row)
{
    const int count = placementRowCount();
    QTrackItemChunk* track = nullptr;
    if (row >= 0 && row < count) {
        track = placementTrack(row);
    } else {
        if (m_hooks.appendTrack) {
            track = m_hooks.appendTrack();
        } else if (m_manager) {
            track = m_manager->creatTrackItem();
            m_manager->insertTrack(track, m_manager->getTrackCount());
        }
        if (track && row == -1)
            row = count;
    }
    if (track && track->getIsEmptyTrack()) {
        QRNTimeLineWgt* wgt = m_timeline;
        if (m_undo)
            m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetTrackEmptyCommand(wgt, track, false); });
        track->setIsEmptyTrack(false);
        if (track->getIsReverseEmptyTrack())
            track->setIsReverseEmptyTrack(false);
    }
    return track;
}

int QTLBlockEditor::findCanAddStartRow(qint64 time, qint64 length, int startRow, bool searchBelow)
{
    const int count = placementRowCount();
    int searchRow = startRow;
    // With searchBelow the search starts at the last row from startRow on that has a block
    // covering the time; otherwise it starts at startRow.
    if (searchBelow && startRow < count) {
        // Start below the last row that has a block under the time.
        for (int row = std::max(startRow, 0); row < count; ++row) {
            if (trackHasOverlap(placementTrack(row), time, 1))
                searchRow = row;
        }
    }
    if (searchRow >= count)
        return -1;
    const bool hiddenEditable = m_manager && m_manager->hiddenTrackEditable();
    for (int row = std::max(searchRow, 0); row < count; ++row) {
        QTrackItemChunk* track = placementTrack(row);
        // Skipped rows: reverse tracks, tracks that are both empty and reverse-empty, rows that
        // are not edit-enabled, and the fixed main track.
        if (!track || track->getIsReverseTrack() || (track->getIsEmptyTrack() && track->getIsReverseEmptyTrack())
            || !QTrackManager::trackIsEditEnable(track, hiddenEditable) || isFixedMainTrack(track))
            continue;
        if (track->getChildrenCount() == 0 || !trackHasOverlap(track, time, length))
            return row;
    }
    return -1;
}

// Tries each base row from startRow downwards. Each clipboard block keeps its row relative to the
// top copied row: tempRow 3 with copyMinRow 2 at base 5 lands on row 6. Rows outside the range are
// not checked. Returns the first base where every checked row fits, -1 when none does, or startRow
// for an empty clipboard.
int QTLBlockEditor::findCanPasteStartRow(qint64 time, int startRow, bool rowGiven)
{
    const int count = placementRowCount();
    const QList<QMediaBlockChunk*> clipboard = m_manager ? m_manager->getClipboardList() : QList<QMediaBlockChunk*>();
    if (clipboard.isEmpty())
        return startRow;
    const qint64 copyMinimum = m_manager->getCopyMinimum();
    const int copyMinRow = m_manager->getCopyMinRow();
    const bool hiddenEditable = m_manager->hiddenTrackEditable();
    for (int base = startRow; base < count; ++base) {
        bool fits = true;
        for (QMediaBlockChunk* copy : clipboard) {
            const int row = copy->getTempRow() + base - copyMinRow;
            if (row < 0 || row >= count)
                continue;
            QTrackItemChunk* track = placementTrack(row);
            if (!track || track->getIsReverseTrack() || !QTrackManager::trackIsEditEnable(track, hiddenEditable)) {
                fits = false;
                break;
            }
            // Without a given row, such a track makes this base fail, but the remaining copies are
            // still checked.
            if (!rowGiven && track->getIsEmptyTrack() && track->getIsReverseEmptyTrack()) {
                fits = false;
                continue;
            }
            if (isFixedMainTrack(track)) {
                fits = false;
                break;
            }
            if (track->getChildrenCount() > 0) {
                // When the manager has a combined block, any non-empty target row makes the base
                // fail.
                if (m_manager->getCombinedMediaChunk()) {
                    fits = false;
                    break;
                }
                // Copies shift so that the earliest one starts at the time. For example,
                // copyMinimum 2000, a copy start of 3500 and time 10000 give 11500.
                const qint64 start = copy->getBlockStartTime() + time - copyMinimum;
                if (trackHasOverlap(track, start, copy->getBlockDuration()))
                    fits = false;
            }
        }
        if (fits)
            return base;
    }
    return -1;
}

bool QTLBlockEditor::addBlockChunkForTime(qint64 time, QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow,
                                          int& row)
{
    if (blocks.isEmpty() || !m_manager)
        return false;
    // When the first block would not fit before the fixed length, the whole run starts at 0
    // instead.
    if (m_fixedLength > 0 && time + blocks.first()->getMinimumDuration() >= m_fixedLength)
        time = 0;
    qint64 total = 0;
    for (QMediaBlockChunk* block : qAsConst(blocks))
        total += block->getBlockDuration();
    if (total <= 0)
        return false;
    // The row can be -1, in which case placementTrackOrNew appends a track and writes its row
    // back, so all blocks share that one row.
    row = findCanAddStartRow(time, total, startRow, searchBelow);
    if (m_hooks.clearSelection)
        m_hooks.clearSelection();
    else
        m_manager->trackChunks()->setCheckAllItem(false);

    QRNTimeLineWgt* wgt = m_timeline;
    qint64 next = time;
    for (QMediaBlockChunk* block : qAsConst(blocks)) {
        block->setBlockStartTime(next);
        // A refusal returns at once: blocks placed before it stay on the track with their commands
        // recorded.
        if (!correctBlockChunk(block))
            return false;
        QTrackItemChunk* track = placementTrackOrNew(row);
        if (!track)
            return false;
        if (m_hooks.initSpeedSections)
            m_hooks.initSpeedSections(block);
        m_manager->addTrackBlockChunk(track, block);
        block->SetCheck(2);
        if (m_undo)
            m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddMediaCommand(wgt, block); });
        if (m_motions)
            m_motions->synchrAddMotionUndoCommand(block);
        next = block->getBlockStartTime() + block->getBlockDuration();
    }
    // next is the end of the last block, since the blocks sit end to end.
    if (m_manager->blockChunkCompareMaxTime(next) != -1)
        m_manager->updateMaxTime(next);
    return true;
}

// Creates a new block for each clipboard copy at its shifted time and relative row, fits it to the
// fixed length and places it with an add command. Groups and transitions are restored once all
// blocks are placed, because a shared transition needs both neighbours on their tracks.
bool QTLBlockEditor::pasteBlockChunkForTime(qint64 time, int startRow, bool rowGiven, int& base)
{
    const QList<QMediaBlockChunk*> clipboard = m_manager ? m_manager->getClipboardList() : QList<QMediaBlockChunk*>();
    if (clipboard.isEmpty())
        return false;
    if (m_fixedLength > 0 && time + clipboard.first()->getMinimumDuration() >= m_fixedLength)
        time = 0;
    base = findCanPasteStartRow(time, startRow, rowGiven);
    if (m_hooks.clearSelection)
        m_hooks.clearSelection();
    else
        m_manager->trackChunks()->setCheckAllItem(false);

    QRNTimeLineWgt* wgt = m_timeline;
    const qint64 copyMinimum = m_manager->getCopyMinimum();
    const int copyMinRow = m_manager->getCopyMinRow();
    QList<QMediaBlockChunk*> grouped;
    QList<QMediaBlockChunk*> bridged;
    qint64 end = 0;
    for (QMediaBlockChunk* copy : clipboard) {
        const qint64 start = copy->getBlockStartTime() + time - copyMinimum;
        // end is taken from every copy before any check, and is later used to push out the
        // timeline end.
        end = std::max(end, start + copy->getBlockDuration());
        QMediaBlockChunk* block = m_manager->creatBlockChunk(copy->getBlockDuration(), copy->getMediaType());
        if (!block)
            continue;
        block->copyBlockData(*copy);
        block->setBlockStartTime(start);
        rememberCopiedTransitions(copy, block);
        if (!correctBlockChunk(block)) {
            delete block;
            continue;
        }
        // With no base row found, the first placed block's appended row becomes the base for the
        // rest.
        int row = base == -1 ? -1 : copy->getTempRow() + base - copyMinRow;
        QTrackItemChunk* track = placementTrackOrNew(row);
        if (base == -1)
            base = row;
        if (!track) {
            delete block;
            continue;
        }
        m_manager->addTrackBlockChunk(track, block);
        block->SetCheck(2);
        if (block->getGroupTempIndex() != -1)
            grouped.append(block);
        if (block->getTransitionController()->tempTransInfoCount() > 0)
            bridged.append(block);
        if (m_undo)
            m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddMediaCommand(wgt, block); });
        // Recorded after the block, so that undo takes the motions out before the block goes.
        if (m_motions)
            m_motions->pasteBlockChunkAddMotion(block, copy);
    }
    if (m_hooks.groupPasted)
        m_hooks.groupPasted(grouped);
    for (QMediaBlockChunk* block : bridged)
        restorePastedTransitions(block);
    if (m_manager->blockChunkCompareMaxTime(end) != -1)
        m_manager->updateMaxTime(end);
    return true;
}

// Stores each head and tail transition of the copy as temporary info on the new block, for
// restorePastedTransitions to rebuild after all blocks are placed.
void QTLBlockEditor::rememberCopiedTransitions(QMediaBlockChunk* copy, QMediaBlockChunk* block)
{
    QTLTransitionController* source = copy->getTransitionController();
    QTLTransitionController* target = block->getTransitionController();
    if (!source || !target || !source->isSupportTransition() || !target->isSupportTransition())
        return;
    for (const bool head : {true, false}) {
        if (QTransitionBlockChunk* transition = source->getTransition(head)) {
            TLMediaTransInfo info;
            info.isHead = head;
            info.transitionDuration = transition->getTransitionDuration();
            info.bridgeDuration = transition->getBridgeDuration();
            info.transition = transition;
            target->addTempTransInfo(info);
        }
    }
}

// A pasted block gets back the transitions its copy had: alone at an end, or shared with the
// pasted block it touches, each no longer than both blocks allow.
void QTLBlockEditor::restorePastedTransitions(QMediaBlockChunk* block)
{
    // Without a transition manager or the transitionRoom hook, temporary infos stay as they are.
    QTLTransitionManager* manager = m_transitions;
    QTLTransitionController* controller = block->getTransitionController();
    if (!manager || !m_hooks.transitionRoom)
        return;
    QList<TLMediaTransInfo> records;
    controller->getTempTransInfoList(records);
    for (const TLMediaTransInfo& record : qAsConst(records)) {
        if (!record.transition)
            continue;
        QTransitionBridgeChunk* sourceBridge = record.transition->getBridgeObject();
        // A bridge duration of 0 or less means a transition alone at one end. It needs at least
        // 1000 of room and is capped by that room. For example, 3000 with a room of 1800 gives
        // 1800.
        if (record.bridgeDuration <= 0) {
            const qint64 limit = m_hooks.transitionRoom(block, record.isHead);
            if (limit < 1000)
                continue;
            const qint64 length = std::min(record.transitionDuration, limit);
            qDebug() << "-----------------copy-----添加转场-------------------222";
            QTransitionBridgeChunk* bridge = manager->createTransBridge();
            QTransitionBlockChunk* transition
                = manager->addTransitionToMedia(block, length, record.bridgeDuration, record.isHead);
            manager->createBridgeTrans(bridge, transition);
            if (sourceBridge)
                bridge->copyTranstionBridgeData(*sourceBridge, true);
            transition->setTransitionDuration(length);
            transition->setBridgeDuration(record.bridgeDuration);
            manager->addTransBridge(bridge);
            controller->removeTempTransInfo(record.isHead);
            continue;
        }
        // Shared transitions are rebuilt only from the head side, paired with the tail info on the
        // block touching it before.
        if (!record.isHead || !m_hooks.touchingBlock)
            continue;
        QMediaBlockChunk* previous = m_hooks.touchingBlock(block, true);
        QTLTransitionController* before = previous ? previous->getTransitionController() : nullptr;
        TLMediaTransInfo tail;
        if (!before || !before->isSupportTransition() || !before->getTempTransInfo(tail, false))
            continue;
        const qint64 headLimit = m_hooks.transitionRoom(block, true);
        const qint64 tailLimit = m_hooks.transitionRoom(previous, false);
        if (headLimit < 1000 || tailLimit < 1000)
            continue;
        // Both transitions get the smallest of the recorded length and the two rooms, as
        // transition length and bridge length alike.
        const qint64 length = std::min(record.transitionDuration, std::min(headLimit, tailLimit));
        qDebug() << "-----------------copy-----添加转场-------------------";
        QTransitionBridgeChunk* bridge = manager->createTransBridge();
        QTransitionBlockChunk* head = manager->addTransitionToMedia(block, length, length, true);
        QTransitionBlockChunk* tailTransition = manager->addTransitionToMedia(previous, length, length, false);
        manager->createBridgeTrans(bridge, tailTransition);
        manager->createBridgeTrans(bridge, head);
        if (sourceBridge)
            bridge->copyTranstionBridgeData(*sourceBridge, true);
        for (QTransitionBlockChunk* transition : {head, tailTransition}) {
            transition->setTransitionDuration(length);
            transition->setBridgeDuration(length);
        }
        manager->addTransBridge(bridge);
        // The block's temporary infos are all cleared once its shared head is rebuilt.
        controller->clearTempTransInfo();
    }
}

// With abut, a move command is pushed first and its pointer kept through the lambda, so that track
// resorting can flag it later. Groups go first, then the selected blocks, then the empty tracks
// when the manager has a combined block. The timeline end is refreshed last.
void QTLBlockEditor::deleteSelected(bool abut, const std::function<QList<QTrackItemChunk*>()>& tracks)
{
    if (!m_manager)
        return;
    RNTLMediaMoveRelaseCommands* moveCommand = nullptr;
    QRNTimeLineWgt* wgt = m_timeline;
    if (abut && m_undo)
        m_undo->pushCommand([&]() -> QUndoCommand* {
            moveCommand = new RNTLMediaMoveRelaseCommands(wgt);
            return moveCommand;
        });
    if (m_hooks.deleteSelectedGroups)
        m_hooks.deleteSelectedGroups();
    m_manager->deleteSelectBlockChunk();
    if (m_manager->getCombinedMediaChunk()) {
        m_manager->delectEmptyTrack();
        if (m_hooks.tracksDropped)
            m_hooks.tracksDropped();
    }
    if (abut && m_hooks.resortTrack && tracks) {
        for (QTrackItemChunk* track : tracks()) {
            if (m_hooks.resortTrack(track)) {
                m_manager->trackMediaSortChange(track);
                if (moveCommand)
                    moveCommand->setEmitTrackSort(true);
            }
        }
    }
    m_manager->updateMaxTime(-1);
}

bool QTLBlockEditor::hasVisibleBlocks(const QList<QTrackItemChunk*>& tracks)
{
    for (QTrackItemChunk* track : tracks) {
        if (track && track->trackIsVisible() && track->getChildrenCount() > 0)
            return true;
    }
    return false;
}

// Returns the nearest play start strictly after the time (forward) or before it, across visible
// tracks, defaulting to end or 0. For example, starts 0, 2000 and 5000 with time 2000 and end 9000
// give 5000 forward and 0 backward.
qint64 QTLBlockEditor::neighbourBlockStart(const QList<QTrackItemChunk*>& tracks, qint64 time, bool forward, qint64 end)
{
    qint64 target = forward ? end : 0;
    for (QTrackItemChunk* track : tracks) {
        if (!track || !track->trackIsVisible())
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            const qint64 start = static_cast<QMediaBlockChunk*>(node)->getPlayStartTime();
            if (forward ? (start > time && start < target) : (start < time && start > target))
                target = start;
        }
    }
    return target;
}

// Saves press values for selected blocks and their selected head or tail effects. It returns snap
// points: 0, then the start and end of each unselected block on a listed track, plus whatever the
// blockMarks callback adds for unselected blocks.
std::vector<qint64> QTLBlockEditor::savePressState(
    const QList<QTrackItemChunk*>& tracks, bool saveUndo, bool abut, bool hiddenListed,
    const std::function<void(QMediaBlockChunk*, std::vector<qint64>&)>& blockMarks)
{
    std::vector<qint64> snap{0};
    // The undo row saved is the position in the tracks list given, not a manager index.
    for (int row = 0; row < tracks.size(); ++row) {
        QTrackItemChunk* track = tracks[row];
        if (!track)
            continue;
        if (abut)
            track->saveMediaTempSortID();
        const bool listed = track->trackIsVisible() || hiddenListed;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            block->svaePressSortTime();
            if (block->GetCheck() == 2) {
                block->savePressValue();
                if (saveUndo) {
                    block->savePressUndoRow(row);
                    block->savePressUndoValue();
                }
            } else {
                if (listed) {
                    snap.push_back(block->getBlockStartTime());
                    snap.push_back(block->getBlockStartTime() + block->getBlockDuration());
                }
                if (blockMarks)
                    blockMarks(block, snap);
            }
            QEffectController* effects = block->getEffectController();
            for (bool head : {true, false}) {
                QEffectHeadTailChunk* effect = effects->getHeadTail(head);
                if (effect && effect->GetCheck() == 2)
                    effect->savePressValue();
            }
        }
    }
    return snap;
}

void QTLBlockEditor::changeMediaSortList(const std::vector<IBaseChunk*>& list)
{
    if (list.empty())
        return;
    QRNTLUndoManager* undo = m_undo;
    RNTLMediaMoveRelaseCommands* moveCommand = nullptr;
    bool ownParent = false;
    QRNTimeLineWgt* wgt = m_timeline;
    // The move command is pushed only when a stack exists. When no current command is set, it
    // becomes current for the layout and is cleared again at the end.
    const bool recorded = undo && undo->pushCommand(
        [&]() -> QUndoCommand* {
            moveCommand = new RNTLMediaMoveRelaseCommands(wgt);
            moveCommand->setText(QStringLiteral("changeMediaSort"));
            return moveCommand;
        },
        QRNTLUndoManager::WhenStackExists);
    if (recorded && !undo->currtCommand()) {
        undo->setCurrtCommand(moveCommand);
        ownParent = true;
    }
    // Undo events bracket the layout only when the undo manager reports undo as enabled.
    const bool event = undo && undo->getUndoEable();
    if (event)
        undo->beginUndoEvents(QStringLiteral("change Media Sort Undo Operate!"));
    QTrackItemChunk* track = layEndToEnd(list);
    if (m_manager && track)
        m_manager->trackMediaSortChange(track);
    if (moveCommand)
        moveCommand->setEmitTrackSort(true);
    if (event)
        undo->endUndoEvents();
    if (ownParent || (undo && undo->currtCommand() == moveCommand))
        undo->setCurrtCommand(nullptr);
}

// Lays the blocks out from 0 in list order, each starting where the previous ended. Ghosts are
// skipped, and only blocks whose start changes are recorded and moved. For example, durations
// 3000, 2000 and 4000 start at 0, 3000 and 5000. Returns the first real block's track.
QTrackItemChunk* QTLBlockEditor::layEndToEnd(const std::vector<IBaseChunk*>& list)
{
    QRNTimeLineWgt* wgt = m_timeline;
    QTrackItemChunk* track = nullptr;
    qint64 position = 0;
    for (IBaseChunk* chunk : list) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!block || block->getRealBodyChunk())
            continue;
        if (!track)
            track = dynamic_cast<QTrackItemChunk*>(block->getParent());
        if (block->getBlockStartTime() != position) {
            const RNTLMediaTimeInfo times = RNTLMediaTimeInfo::movedTo(block, position);
            record([&](QUndoCommand* parent) {
                return new RNTLSetMediaTimeCommand(wgt, block, times, QTrackManager::BlockMoved, parent);
            });
            block->setBlockStartTime(position);
            if (m_manager)
                m_manager->blockMoveOperated(block, QTrackManager::BlockMoved);
        }
        position += block->getBlockDuration();
    }
    return track;
}
