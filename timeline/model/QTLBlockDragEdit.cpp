/*
 * Carries out the model side of dragging blocks on the timeline. A block or effect counts as
 * selected when its check state is 2, and rows come from the hooks or else from the track manager.
 * Moves clamp the wanted offset to free ranges on every track. Trims rebuild durations and trims
 * from the values saved at the press. Snapping adjusts blocks already placed by the step. In ghost
 * mode, copies stand in for the selected blocks during the drag, and commitGhosts applies them to
 * the real blocks with undo records. Press values and savePressEnds must be saved before the steps
 * run.
 */
#include "timeline/model/QTLBlockDragEdit.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockEditor.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLHeadTailMoveCommand.h"
#include "timeline/undo/RNTLMediaMoveCommands.h"
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"

#include <QUndoStack>

#include <algorithm>

namespace {

qint64 dragEnd(QMediaBlockChunk* block) { return block->getBlockStartTime() + block->getBlockDuration(); }

bool dragSelected(IBaseChunk* node) { return node->GetCheck() == 2; }

// Null when the ghost's real body is not a media block.
QMediaBlockChunk* realOfGhost(QMediaBlockChunk* ghost)
{
    return dynamic_cast<QMediaBlockChunk*>(ghost->getRealBodyChunk());
}

// A fixed main track keeps its blocks.
bool isFixedMainTrack(QTrackItemChunk* track) { return track->getIsMainTrack() && (track->getMainTrackAttribute() & 1); }

// Children are taken in the track's own child order, not sorted by time; children that are not
// blocks are skipped.
std::vector<QMediaBlockChunk*> dragTrackBlocks(QTrackItemChunk* track)
{
    std::vector<QMediaBlockChunk*> blocks;
    for (QTreeNode* node : track->getChildrenList()) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(node))
            blocks.push_back(block);
    }
    return blocks;
}

} // namespace

// A gap-free main track is re-laid at the release.
bool QTLBlockDragEdit::isGapFreeMainTrack(QTrackItemChunk* track)
{
    // Mask 2 of the main-track attribute; mask 1 is the fixed flag tested by isFixedMainTrack.
    return track->getIsMainTrack() && (track->getMainTrackAttribute() & 2);
}

// The track does the sorting; ascending gives left to right. Items that are not blocks drop out.
std::vector<QMediaBlockChunk*> QTLBlockDragEdit::blocksInOrder(QTrackItemChunk* track, bool ascending)
{
    std::vector<IBaseChunk*> list;
    track->getLocationSortList(list, ascending, false);
    std::vector<QMediaBlockChunk*> blocks;
    blocks.reserve(list.size());
    for (IBaseChunk* chunk : list) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(chunk))
            blocks.push_back(block);
    }
    return blocks;
}

QTLBlockDragEdit::QTLBlockDragEdit(QTrackManager* manager, QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt)
    : m_manager(manager)
    , m_undo(undoManager)
    , m_timeline(timeLineWgt)
{
}

QTLBlockDragEdit::~QTLBlockDragEdit() { deleteGhosts(); }

void QTLBlockDragEdit::setTrackManager(QTrackManager* manager) { m_manager = manager; }
void QTLBlockDragEdit::setHooks(const Hooks& hooks) { m_hooks = hooks; }
void QTLBlockDragEdit::setUndoManager(QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt)
{
    m_undo = undoManager;
    m_timeline = timeLineWgt;
}
void QTLBlockDragEdit::setMotionManager(QTLMotionManager* manager) { m_motions = manager; }
void QTLBlockDragEdit::setAbut(bool abut) { m_abut = abut; }
void QTLBlockDragEdit::setRightAppend(bool enable) { m_rightAppend = enable; }
void QTLBlockDragEdit::setFixedLength(qint64 length) { m_fixedLength = length; }
void QTLBlockDragEdit::setSwapTracks(bool enable) { m_swapTracks = enable; }
void QTLBlockDragEdit::setGhostMode(bool enable) { m_ghostMode = enable; }
bool QTLBlockDragEdit::isGhostMoving() const { return m_ghostMode && !m_ghosts.empty(); }

// When the row hooks are set, they replace the manager for rows and tracks, so another row layout
// can be supplied.
int QTLBlockDragEdit::rowCount()
{
    if (m_hooks.rowCount)
        return m_hooks.rowCount();
    return m_manager ? m_manager->trackChunks()->getChildrenCount() : 0;
}

// A row out of range gives null, and every caller skips a null track.
QTrackItemChunk* QTLBlockDragEdit::trackOfRow(int row)
{
    if (m_hooks.trackOfRow)
        return m_hooks.trackOfRow(row);
    if (!m_manager || row < 0 || row >= m_manager->trackChunks()->getChildrenCount())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(m_manager->trackChunks()->getChildren(unsigned(row)));
}

// Without a hook, any track that exists is editable.
bool QTLBlockDragEdit::trackEditable(QTrackItemChunk* track)
{
    return m_hooks.trackEditable ? m_hooks.trackEditable(track) : track != nullptr;
}

// When the effects follow the block's length, the head/tail sum is not forced on top of
// getMinimumDuration; otherwise it is.
qint64 QTLBlockDragEdit::minimumFollowing(QMediaBlockChunk* block)
{
    const bool follow = m_hooks.effectsFollowLength && m_hooks.effectsFollowLength(block);
    return block->getMinimumDurationNoEffect(!follow);
}

// Press ends.
void QTLBlockDragEdit::savePressEnds()
{
    // Over all rows, finds the block that ends latest among selected blocks and among unselected
    // ones. A tie keeps the one found first. pressMaxEnd reads both, and cutAndShiftUnder can
    // raise the unselected one.
    m_maxEndSelected = nullptr;
    m_maxEndUnselected = nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            QMediaBlockChunk*& latest = dragSelected(block) ? m_maxEndSelected : m_maxEndUnselected;
            if (!latest || dragEnd(block) > dragEnd(latest))
                latest = block;
        }
    }
}

// Example: selected ends at 9000 and unselected at 7000, giving 9000. With no blocks, both are 0.
qint64 QTLBlockDragEdit::pressMaxEnd() const
{
    const qint64 selected = m_maxEndSelected ? dragEnd(m_maxEndSelected) : 0;
    const qint64 unselected = m_maxEndUnselected ? dragEnd(m_maxEndUnselected) : 0;
    return std::max(selected, unselected);
}

void QTLBlockDragEdit::updatePlayMaxTime()
{
    if (m_manager)
        m_manager->updateMaxTime(pressMaxEnd());
}

// Null forgets both; otherwise only a matching pointer is cleared, so a removed block is not read
// later.
void QTLBlockDragEdit::forgetBlock(QMediaBlockChunk* block)
{
    if (!block || block == m_maxEndSelected)
        m_maxEndSelected = nullptr;
    if (!block || block == m_maxEndUnselected)
        m_maxEndUnselected = nullptr;
}

// Moves.
bool QTLBlockDragEdit::moveSelected(qint64 dt)
{
    // Starts with one allowed offset range, from 0 to dt (or from dt to 0), and narrows it track
    // by track in moveRanges. The offset is then the end of the last surviving range on dt's side.
    // Example: dt 1000 with ranges [0,300] and [800,1000] gives offset 1000 and returns true. If
    // only [0,300] survives, the offset is 300, its other end is 0, and the result is false. With
    // no range left, the offset is 0 and every selected block returns to its press start.
    std::vector<Range> ranges{dt > 0 ? Range{0, dt} : Range{dt, 0}};
    const bool ghost = isGhostMoving();
    for (int row = 0; row < rowCount() && !ranges.empty(); ++row)
        moveRanges(trackOfRow(row), ranges, dt, ghost);

    qint64 offset = 0;
    qint64 otherEnd = 0;
    if (!ranges.empty()) {
        const Range last = ranges.back();
        offset = dt > 0 ? last.high : last.low;
        otherEnd = dt > 0 ? last.low : last.high;
    }
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            if (dragSelected(block))
                block->setBlockStartTime(block->getPressStartTime() + offset);
        }
    }
    return otherEnd != 0;
}

void QTLBlockDragEdit::moveRanges(QTrackItemChunk* track, std::vector<Range>& ranges, qint64 dt, bool ghost)
{
    if (!track)
        return;
    // Blocks are visited in dt's direction. Main tracks and ghost moves have no obstacles, so only
    // the clamps at time 0 and at the fixed length narrow the span.
    const std::vector<QMediaBlockChunk*> list = blocksInOrder(track, dt > 0);
    const bool obstacles = !track->getIsMainTrack() && !ghost;
    for (QMediaBlockChunk* block : list) {
        if (!dragSelected(block))
            continue;
        const qint64 pressStart = block->getPressStartTime();
        const qint64 duration = block->getPressDurationTime();
        // The span the block sweeps between its press place and its wanted place.
        qint64 lo = std::max(pressStart + std::min(dt, qint64(0)), qint64(0));
        qint64 hi = pressStart + std::max(dt, qint64(0)) + duration;
        if (m_fixedLength != 0 && hi >= m_fixedLength)
            hi = m_fixedLength;
        std::vector<Range> free;
        bool usedUp = false;
        for (QMediaBlockChunk* other : list) {
            // Stops once the span can no longer hold the block, or at once when nothing is an
            // obstacle.
            if (!obstacles || lo + duration > hi)
                break;
            if (dragSelected(other))
                continue;
            const qint64 otherStart = other->getBlockStartTime();
            const qint64 otherEnd = dragEnd(other);
            // Unselected blocks that do not overlap the span are passed over.
            if (std::max(otherStart, lo) >= std::min(otherEnd, hi))
                continue;
            // Moving right: the gap before an obstacle is free if the block fits there, and the
            // search goes on past the obstacle. An obstacle that reaches hi ends it. Example: lo
            // 2000, hi 3500, duration 1000, obstacle 3200–4000. The free place is [2000,2200],
            // then the search is used up. That is offsets [0,200], which narrows [0,500] to
            // [0,200].
            if (dt > 0) {
                if (otherStart - duration >= lo)
                    free.push_back({lo, otherStart - duration});
                if (otherEnd < hi) {
                    lo = otherEnd;
                } else {
                    usedUp = true;
                    break;
                }
            } else {
                if (otherEnd + duration <= hi)
                    free.push_back({otherEnd, hi - duration});
                if (otherStart > lo) {
                    hi = otherStart;
                } else {
                    usedUp = true;
                    break;
                }
            }
        }
        // What is left of the span after the last obstacle is free when the block fits in it.
        if (!usedUp && lo + duration <= hi)
            free.push_back({lo, hi - duration});

        std::vector<Range> narrowed;
        for (const Range& place : free) {
            // Free start positions become offsets from the press start, the same unit as the
            // allowed ranges. Each is intersected with every allowed range, and empty results are
            // dropped.
            const qint64 a = place.low - pressStart;
            const qint64 b = place.high - pressStart;
            for (const Range& allowed : ranges) {
                const Range both{std::max(a, allowed.low), std::min(b, allowed.high)};
                if (both.low <= both.high)
                    narrowed.push_back(both);
            }
        }
        ranges.swap(narrowed);
        // An empty result means no offset suits this block, so the other blocks need not be
        // checked.
        if (ranges.empty())
            return;
    }
}

bool QTLBlockDragEdit::canMoveRows(int rowOffset, qint64 dt)
{
    // Gives false when swapping is off, or when a selected block's target row is missing, reversed
    // or not editable, or its source is a fixed main track. The first selected block whose target
    // is a main track settles the whole answer by that track's fixed flag, with no further rows
    // checked. Otherwise, the block's place shifted by dt and clamped at 0 must not overlap an
    // unselected block of the target, except during a ghost move.
    if (!m_swapTracks)
        return false;
    const bool ghost = isGhostMoving();
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* source = trackOfRow(row);
        if (!source)
            continue;
        QTrackItemChunk* target = trackOfRow(row + rowOffset);
        for (QMediaBlockChunk* block : dragTrackBlocks(source)) {
            if (!dragSelected(block))
                continue;
            if (!target)
                return false;
            if (target->getIsReverseTrack() || !trackEditable(target) || isFixedMainTrack(source))
                return false;
            if (target->getIsMainTrack())
                return !(target->getMainTrackAttribute() & 1);
            if (ghost)
                continue;
            const qint64 start = std::max(block->getPressStartTime() + dt, qint64(0));
            const qint64 end = start + block->getPressDurationTime();
            for (QMediaBlockChunk* other : dragTrackBlocks(target)) {
                if (!dragSelected(other) && std::max(start, other->getBlockStartTime()) < std::min(end, dragEnd(other)))
                    return false;
            }
        }
    }
    return true;
}

void QTLBlockDragEdit::moveSelectedRows(int rowOffset)
{
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* source = trackOfRow(row);
        QTrackItemChunk* target = trackOfRow(row + rowOffset);
        if (!source || !target)
            continue;
        // Arrivals wait in the target's list so that no block moves twice in one step.
        for (int i = 0; i < source->getChildrenCount();) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(source->getChildren(i));
            // Removal shifts the next child into index i, so i only advances past children that
            // stay.
            if (block && dragSelected(block)) {
                m_manager->removeBlockChunk(source, block, false);
                target->addTempBlock(block);
            } else {
                ++i;
            }
        }
    }
    // Second pass: each waiting block is added to its track, selected again, and the waiting list
    // is emptied.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        const QList<QTreeNode*> arrived = track->getTempBlock();
        for (QTreeNode* node : arrived) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            m_manager->addTrackBlockChunk(track, block);
            block->SetCheck(2);
        }
        track->clearTempBlockList();
    }
}

// Trims.
void QTLBlockDragEdit::eachSelectedInOrder(
    bool ascending, const std::function<void(QTrackItemChunk*, const std::vector<QMediaBlockChunk*>&, size_t)>& visit)
{
    // For each selected block, visit gets its track, the whole sorted list and the block's index,
    // so it can look at the neighbours that follow it in the list.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        const std::vector<QMediaBlockChunk*> list = blocksInOrder(track, ascending);
        for (size_t i = 0; i < list.size(); ++i) {
            if (dragSelected(list[i]))
                visit(track, list, i);
        }
    }
}

// The trims of a block whose end moved: past the source end only with right-append on.
void QTLBlockDragEdit::setEndTrims(QMediaBlockChunk* block, qint64 duration, qint64 sourceLongest)
{
    // A stretchable block keeps its trims.
    if (block->stretchEnable())
        return;
    qint64 trimRight = sourceLongest - duration;
    qint64 append = 0;
    // Example without right-append: sourceLongest 5000 and duration 3000 give a right trim of
    // 2000. With it, left trim 1000, duration 4500 and source 5000 give x 5500, right trim 0 and
    // append 500.
    if (m_rightAppend) {
        const qint64 x = block->getTrimLeftTimeLeng() + duration;
        const qint64 source = block->getSourceDuration();
        trimRight = x <= source ? source - x : 0;
        append = x > source ? x - source : 0;
    }
    block->setTrimRightTimeLeng(trimRight);
    block->setBlockRightAppendLeng(append);
}

void QTLBlockDragEdit::trimLeftStep(qint64 dt)
{
    // Descending: the blocks after one in the list lie to its left.
    eachSelectedInOrder(false, [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        // The end stays at its press place, and the new duration is the press duration minus dt.
        const qint64 end = block->getPressStartTime() + block->getPressDurationTime();
        const qint64 want = block->getPressDurationTime() - dt;
        const qint64 sourceLongest = block->getPressTrimLeftTimeLeng() + block->getPressDurationTime();
        // sourceLongest is the press left trim plus the press duration: the widest the left edge
        // can open on the source. Example: left trim 1000, duration 3000, dt −2000 gives want
        // 5000, capped at 4000 unless the block is stretchable.
        qint64 duration = block->stretchEnable() ? want : std::min(want, sourceLongest);
        if (!m_abut && !track->getIsMainTrack()) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                // The first block to the left whose end reaches past the new start stops the edge
                // at that end.
                if (dragEnd(list[j]) >= end - duration) {
                    duration = end - dragEnd(list[j]);
                    break;
                }
            }
        }
        qint64 minimum = minimumFollowing(block);
        // With right-append on and the duration under the appended length, the minimum grows by
        // that length.
        if (m_rightAppend && duration < block->getBlockRightAppendLeng())
            minimum += block->getBlockRightAppendLeng();
        duration = std::max(duration, minimum);
        if (block->getMaximumDuration() > 0)
            duration = std::min(duration, block->getMaximumDuration());
        qint64 newEnd = end;
        // Example: end 1500, duration 2000. On an abutting track that is not main, or a fixed main
        // one, the end moves to 2000 and the start stays at 0. Elsewhere the duration shrinks to
        // 1500.
        if (duration > end) {
            // A block never starts before time 0, on a main track neither.
            if (m_abut && (!track->getIsMainTrack() || isFixedMainTrack(track)))
                newEnd = duration;
            else
                duration = end;
        }
        block->setBlockStartTime(newEnd - duration);
        block->setBlockDuration(duration);
        if (!block->stretchEnable())
            block->setTrimLeftTimeLeng(sourceLongest - duration);
    });
}

void QTLBlockDragEdit::trimRightStep(qint64 dt)
{
    // Ascending: the blocks after one in the list lie to its right.
    eachSelectedInOrder(true, [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        const qint64 pressStart = block->getPressStartTime();
        // The start is not changed here. The new duration is the press duration plus dt, capped at
        // the source unless the block is stretchable or right-append is on.
        const qint64 want = block->getPressDurationTime() + dt;
        const qint64 sourceLongest = block->getPressTrimRightTimeLeng() + block->getPressDurationTime();
        qint64 duration = (block->stretchEnable() || m_rightAppend || want <= sourceLongest) ? want : sourceLongest;
        if (!m_abut && !track->getIsMainTrack()) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                // The first block to the right starting at or before the new end stops the edge at
                // its start.
                if (list[j]->getBlockStartTime() <= pressStart + duration) {
                    duration = list[j]->getBlockStartTime() - pressStart;
                    break;
                }
            }
        }
        duration = std::max(duration, minimumFollowing(block));
        if (block->getMaximumDuration() > 0)
            duration = std::min(duration, block->getMaximumDuration());
        // The fixed length is applied last, after the minimum, so it can bring the duration under
        // the minimum.
        if (m_fixedLength > 0 && block->getBlockStartTime() + duration >= m_fixedLength)
            duration = m_fixedLength - block->getBlockStartTime();
        block->setBlockDuration(duration);
        setEndTrims(block, duration, sourceLongest);
    });
}

void QTLBlockDragEdit::resizeHeadTailStep(qint64 dt, bool head)
{
    // Sizes are rebuilt from each effect's press duration. A head grows with dt and a tail with
    // −dt, because its free edge faces the other way. Each is capped at what the block leaves
    // after the other effect, and that cap wins over the effect's minimum. Example: block 5000,
    // tail 1500, head press 1000, dt 4000 gives want 5000, limit 3500, and a head of 3500.
    const qint64 sign = head ? 1 : -1;
    auto resize = [sign, dt](QEffectHeadTailChunk* effect, qint64 limit) {
        if (effect->getMaximumDuration() > 0)
            limit = std::min(limit, effect->getMaximumDuration());
        qint64 duration = effect->getPressDurationTime() + sign * dt;
        duration = std::max(duration, effect->getMinimumDuration());
        duration = std::min(duration, limit); // the limit wins over the minimum
        effect->setBlockDuration(duration);
        effect->syncHeadTailTimeToRatio();
    };
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : blocksInOrder(track, false)) {
            QEffectController* controller = block->getEffectController();
            QEffectHeadTailChunk* headEffect = controller->getHeadTail(true);
            QEffectHeadTailChunk* tailEffect = controller->getHeadTail(false);
            if (headEffect && dragSelected(headEffect))
                resize(headEffect, block->getBlockDuration() - (tailEffect ? tailEffect->getBlockDuration() : 0));
            if (tailEffect && dragSelected(tailEffect))
                resize(tailEffect, block->getBlockDuration() - (headEffect ? headEffect->getBlockDuration() : 0));
        }
    }
}

// Snapping.
void QTLBlockDragEdit::snapTimes(std::vector<qint64>& times, bool selected, Operate operate)
{
    // Collects edges of either the selected or the unselected blocks as snap times. For selected
    // blocks, a left-edge trim gives starts, a right-edge trim gives ends, and a move gives both.
    // Any visited block whose edge is held empties the list and stops, so that step snaps nowhere.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            if (dragSelected(block) != selected)
                continue;
            const qint64 start = block->getBlockStartTime();
            const qint64 end = dragEnd(block);
            // An edge held at time 0, at its minimum or at the fixed length snaps nowhere.
            if (operate == OperateLeftEdge && start <= 0) {
                times.clear();
                return;
            }
            if (operate == OperateRightEdge
                && (block->getBlockDuration() <= block->getMinimumDuration()
                    || (m_fixedLength > 0 && end >= m_fixedLength))) {
                times.clear();
                return;
            }
            if (!(selected && operate == OperateRightEdge))
                times.push_back(start);
            if (!(selected && operate == OperateLeftEdge))
                times.push_back(end);
        }
    }
}

qint64 QTLBlockDragEdit::nearestOffset(const std::vector<qint64>& candidates, const std::vector<qint64>& times)
{
    // Picks the smallest difference, time minus candidate, over all pairs, keeping its sign; a tie
    // keeps the first pair. 0 when either list is empty. Example: candidates {1000, 5000} and
    // times {1200, 4700} give differences 200, 3700, −3800 and −300, so the result is 200.
    qint64 best = 0;
    bool found = false;
    for (qint64 candidate : candidates) {
        for (qint64 time : times) {
            const qint64 difference = time - candidate;
            if (!found || std::llabs(difference) < std::llabs(best)) {
                best = difference;
                found = true;
            }
        }
    }
    return best;
}

void QTLBlockDragEdit::applySnap(qint64 offset, Operate operate)
{
    if (offset == 0 || rowCount() == 0)
        return;
    // For a move, every selected block's start has the offset subtracted.
    if (operate == OperateMove) {
        for (int row = 0; row < rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            for (QMediaBlockChunk* block : track ? dragTrackBlocks(track) : std::vector<QMediaBlockChunk*>()) {
                if (dragSelected(block))
                    block->setBlockStartTime(block->getBlockStartTime() - offset);
            }
        }
        return;
    }
    const qint64 distance = std::llabs(offset);
    // From the blocks' current values: the step placed them from the press already.
    eachSelectedInOrder(operate == OperateRightEdge,
                        [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        const bool neighbours = !m_abut && !track->getIsMainTrack();
        const qint64 start = block->getBlockStartTime();
        const qint64 duration = block->getBlockDuration();
        const qint64 end = start + duration;
        // Left edge: the end stays, and the duration grows by the offset. A neighbour ending
        // within distance of the start stops the edge at that neighbour's end.
        if (operate == OperateLeftEdge) {
            const qint64 want = duration + offset;
            const qint64 sourceLongest = duration + block->getTrimLeftTimeLeng();
            qint64 n = (want <= sourceLongest || block->stretchEnable()) ? want : sourceLongest;
            if (neighbours) {
                for (size_t j = i + 1; j < list.size(); ++j) {
                    if (dragEnd(list[j]) >= start - distance) {
                        n = end - dragEnd(list[j]);
                        break;
                    }
                }
            }
            qint64 minimum = block->getMinimumDuration();
            if (m_rightAppend && n < block->getBlockRightAppendLeng())
                minimum += block->getBlockRightAppendLeng();
            n = std::max(n, minimum);
            if (block->getMaximumDuration() > 0)
                n = std::min(n, block->getMaximumDuration());
            // Capping at the end keeps the new start from going below 0.
            n = std::min(n, end);
            block->setBlockStartTime(end - n);
            block->setBlockDuration(n);
            if (!block->stretchEnable())
                block->setTrimLeftTimeLeng(sourceLongest - n);
            return;
        }
        // Right edge: the start stays, and the duration shrinks by the offset. A neighbour
        // starting within distance of the end stops the edge at that neighbour's start.
        const qint64 want = duration - offset;
        const qint64 sourceLongest = duration + block->getTrimRightTimeLeng();
        qint64 n = (want <= sourceLongest || m_rightAppend || block->stretchEnable()) ? want : sourceLongest;
        if (neighbours) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (list[j]->getBlockStartTime() <= end + distance) {
                    n = list[j]->getBlockStartTime() - start;
                    break;
                }
            }
        }
        n = std::max(n, block->getMinimumDuration());
        if (block->getMaximumDuration() > 0)
            n = std::min(n, block->getMaximumDuration());
        if (m_fixedLength > 0 && start + n >= m_fixedLength)
            n = m_fixedLength - start;
        block->setBlockDuration(n);
        setEndTrims(block, n, sourceLongest);
    });
}

// Step records.
void QTLBlockDragEdit::recordStep(int moveState, unsigned int pressSerial)
{
    // Only when an undo stack exists. A block move command is built when any block is selected;
    // otherwise a head/tail move command covers the selected effects. Nothing is recorded when
    // neither exists. Effects are gathered from every block, selected or not.
    if (!m_undo || !m_undo->undoStack())
        return;
    std::vector<QMediaBlockChunk*> blocks;
    std::vector<QEffectHeadTailChunk*> effects;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            if (dragSelected(block))
                blocks.push_back(block);
            QEffectController* controller = block->getEffectController();
            for (bool head : {true, false}) {
                QEffectHeadTailChunk* effect = controller->getHeadTail(head);
                if (effect && dragSelected(effect))
                    effects.push_back(effect);
            }
        }
    }
    if (blocks.empty() && effects.empty())
        return;
    // The first command of a press stays the parent of what the release records; later
    // ones merge into it and are deleted by the push.
    const bool first = !m_undo->currtCommand();
    QUndoCommand* command = nullptr;
    QRNTimeLineWgt* wgt = m_timeline;
    m_undo->pushCommand(
        [&]() -> QUndoCommand* {
            if (!blocks.empty())
                command = new RNTLMediaMoveCommands(wgt, blocks, moveState, pressSerial);
            else
                command = new RNTLHeadTailMoveCommand(wgt, effects, pressSerial);
            return command;
        },
        QRNTLUndoManager::WhenStackExists);
    if (first)
        m_undo->setCurrtCommand(command);
}

void QTLBlockDragEdit::reportSelectedMoved(int operation)
{
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        // Gap-free main tracks are skipped here; layGapFree reports each of their blocks itself.
        if (!track || isGapFreeMainTrack(track))
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            if (dragSelected(block))
                m_manager->blockMoveOperated(block, operation);
        }
    }
}

// Ghosts.
std::vector<QMediaBlockChunk*>& QTLBlockDragEdit::ghosts() { return m_ghosts; }

bool QTLBlockDragEdit::createGhosts(std::vector<qint64>& snaps)
{
    // Only one set of ghosts exists at a time. Gives false when ghosts exist, there is no manager,
    // or nothing is selected. Blocks that are themselves ghosts are skipped. Each real block's
    // start and end go into snaps, so its old place stays a snap target. The ghost copies the real
    // block's data, the two point at each other, and the ghost saves its row and press values.
    if (!m_ghosts.empty() || !m_manager)
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : dragTrackBlocks(track)) {
            if (block->GetCheck() != 2 || block->getRealBodyChunk())
                continue;
            snaps.push_back(block->getBlockStartTime());
            snaps.push_back(dragEnd(block));
            QMediaBlockChunk* ghost = m_manager->creatBlockChunk(block->getBlockDuration(), block->getMediaType());
            ghost->copyBlockData(*block);
            ghost->setRealBodyChunk(block);
            block->setFakeBodyChunk(ghost);
            m_ghosts.push_back(ghost);
            ghost->savePressUndoRow(row);
            ghost->savePressUndoValue();
            ghost->savePressValue();
        }
    }
    if (m_ghosts.empty())
        return false;
    // The selection moves from the real blocks to the ghosts, which join the real blocks' tracks,
    // so the later steps move only the ghosts.
    m_manager->trackChunks()->setCheckAllItem(false);
    for (QMediaBlockChunk* ghost : m_ghosts) {
        m_manager->addTrackBlockChunk(static_cast<QTrackItemChunk*>(realOfGhost(ghost)->getParent()), ghost);
        ghost->SetCheck(2);
    }
    return true;
}

bool QTLBlockDragEdit::ghostsChanged()
{
    // Gives true as soon as a ghost differs from its real block in track, duration, trims or
    // append.
    bool moved = false;
    for (QMediaBlockChunk* ghost : m_ghosts) {
        QMediaBlockChunk* real = realOfGhost(ghost);
        if (!real)
            continue;
        if (ghost->getParent() != real->getParent() || ghost->getBlockDuration() != real->getBlockDuration()
            || ghost->getTrimLeftTimeLeng() != real->getTrimLeftTimeLeng()
            || ghost->getTrimRightTimeLeng() != real->getTrimRightTimeLeng()
            || ghost->getBlockRightAppendLeng() != real->getBlockRightAppendLeng())
            return true;
        moved = moved || ghost->getBlockStartTime() != real->getBlockStartTime();
    }
    if (!moved)
        return false;
    // Without abutting, any start change counts.
    if (!m_abut)
        return true;
    // Abutted tracks change only when the new order leaves a gap or an overlap.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        qint64 sum = 0;
        for (QMediaBlockChunk* block : blocksInOrder(track, true)) {
            if (block->getFakebodyChunk())
                continue;
            QMediaBlockChunk* real = block->getRealBodyChunk() ? realOfGhost(block) : block;
            if (real->getBlockStartTime() != sum)
                return true;
            sum += block->getBlockDuration();
        }
    }
    return false;
}

void QTLBlockDragEdit::takeGhostsOff()
{
    // Takes each ghost still on a track off it without deleting it.
    for (QMediaBlockChunk* ghost : m_ghosts) {
        if (auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent()))
            m_manager->removeBlockChunk(track, ghost, false);
    }
}

void QTLBlockDragEdit::dropGhosts()
{
    // The real blocks are unlinked first, so none keeps pointing at a ghost about to be deleted.
    for (QMediaBlockChunk* ghost : m_ghosts) {
        if (auto* real = ghost->getRealBodyChunk())
            real->setFakeBodyChunk(nullptr);
    }
    takeGhostsOff();
    deleteGhosts();
}

void QTLBlockDragEdit::deleteGhosts()
{
    for (QMediaBlockChunk* ghost : m_ghosts)
        delete ghost;
    m_ghosts.clear();
}

// A ghost dropped into a block cuts it; the rest of the track moves right past the ghosts.
void QTLBlockDragEdit::cutAndShiftUnder()
{
    QRNTimeLineWgt* wgt = m_timeline;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        std::vector<QMediaBlockChunk*> ghosts;
        for (QMediaBlockChunk* ghost : m_ghosts) {
            if (ghost->getParent() == track)
                ghosts.push_back(ghost);
        }
        if (ghosts.empty())
            continue;
        std::sort(ghosts.begin(), ghosts.end(), [](QMediaBlockChunk* a, QMediaBlockChunk* b) {
            return a->getBlockStartTime() < b->getBlockStartTime();
        });
        // The ghosts' span on this track runs from the earliest ghost start to the latest ghost
        // end. A block under the span start is cut there, either by the hook or by the block
        // editor, whose piece leaves its group.
        const qint64 spanStart = ghosts.front()->getBlockStartTime();
        qint64 spanEnd = spanStart;
        for (QMediaBlockChunk* ghost : ghosts)
            spanEnd = std::max(spanEnd, dragEnd(ghost));
        // Every block shifted past this saved end replaces the unselected latest block, so the
        // last one shifted past it is kept.
        const qint64 unselectedEnd = m_maxEndUnselected ? dragEnd(m_maxEndUnselected) : 0;
        if (QMediaBlockChunk* cut = QTLBlockEditor::apartCandidate(track, spanStart, false)) {
            if (m_hooks.cutAt) {
                m_hooks.cutAt(cut, spanStart, ghosts.front());
            } else if (QMediaBlockChunk* piece = QTLBlockEditor(m_manager, m_undo, wgt)
                                                     .cutApartBlock(cut, spanStart, false, ghosts.front(), false)) {
                piece->setGroupIndex(-1);
            }
        }
        qint64 shift = 0;
        bool shifting = false;
        // In start order, the first real block overlapping the span sets the shift that moves it
        // to the span end, and every later block moves by the same amount. Earlier blocks are
        // still recorded and reported, with a shift of 0. Example: span 3000–5000 and blocks at
        // 4000 and 7000: the shift is 1000, so they move to 5000 and 8000.
        for (QMediaBlockChunk* block : blocksInOrder(track, true)) {
            if (block->getRealBodyChunk() || block->getFakebodyChunk())
                continue;
            const qint64 start = block->getBlockStartTime();
            if (!shifting && std::max(start, spanStart) < std::min(dragEnd(block), spanEnd)) {
                shifting = true;
                shift = spanEnd - start;
            }
            const RNTLMediaTimeInfo times = RNTLMediaTimeInfo::movedTo(block, start + shift);
            if (m_undo)
                m_undo->recordCommand([&](QUndoCommand* parent) {
                    return new RNTLSetMediaTimeCommand(wgt, block, times, QTrackManager::BlockMoved, parent);
                });
            block->setBlockStartTime(start + shift);
            if (dragEnd(block) > unselectedEnd)
                m_maxEndUnselected = block;
            m_manager->blockMoveOperated(block, QTrackManager::BlockMoved);
        }
    }
}

void QTLBlockDragEdit::commitGhosts(bool add, int moveState, unsigned int pressSerial)
{
    if (m_ghosts.empty())
        return;
    // Unchanged ghosts are taken off and deleted, and the real blocks are selected again, with no
    // undo record.
    if (!ghostsChanged()) {
        for (QMediaBlockChunk* ghost : m_ghosts) {
            if (QMediaBlockChunk* real = realOfGhost(ghost)) {
                real->setFakeBodyChunk(nullptr);
                real->SetCheck(2);
            }
        }
        takeGhostsOff();
        deleteGhosts();
        return;
    }

    QRNTimeLineWgt* wgt = m_timeline;
    QRNTLUndoManager* undo = m_undo;
    RNTLMediaMoveRelaseCommands* release = nullptr;
    // release stays null without an undo stack, so the sort flag below is only set on a recorded
    // release.
    const bool recorded = undo && undo->pushCommand(
        [&]() -> QUndoCommand* {
            release = new RNTLMediaMoveRelaseCommands(wgt);
            release->setText(QStringLiteral("endMoveChunkSet"));
            return release;
        },
        QRNTLUndoManager::WhenStackExists);
    if (recorded && !undo->currtCommand())
        undo->setCurrtCommand(release);
    // The changes that follow are grouped in one undo event when undo is enabled.
    const bool event = undo && undo->getUndoEable();
    if (event)
        undo->beginUndoEvents(QStringLiteral("endMoveChunkSet Undo Operate!"));

    // Without abutting, blocks under the ghosts are cut and shifted before the real blocks land,
    // so the real blocks do not overlap them.
    if (!m_abut)
        cutAndShiftUnder();

    std::vector<QMediaBlockChunk*> placed;
    for (QMediaBlockChunk* ghost : m_ghosts) {
        QMediaBlockChunk* real = realOfGhost(ghost);
        auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent());
        if (!real || !track)
            continue;
        auto* from = dynamic_cast<QTrackItemChunk*>(real->getParent());
        real->setBlockStartTime(ghost->getBlockStartTime());
        // A block that changes track is removed from its old one first; a block with no track is
        // only added.
        if (from != track) {
            if (from)
                m_manager->removeBlockChunk(from, real, false);
            m_manager->addTrackBlockChunk(track, real);
        }
        // Length and trims come back from the ghost only when abutting; otherwise only the start
        // and track do.
        if (m_abut) {
            real->setBlockDuration(ghost->getBlockDuration());
            real->setTrimLeftTimeLeng(ghost->getTrimLeftTimeLeng());
            real->setTrimRightTimeLeng(ghost->getTrimRightTimeLeng());
        }
        real->setFakeBodyChunk(nullptr);
        real->SetCheck(2);
        placed.push_back(real);
    }
    // A new drop gets an add command and a motion undo for each block; a move gets one command
    // covering every placed block.
    if (add) {
        for (QMediaBlockChunk* block : placed) {
            if (undo)
                undo->recordCommand([&](QUndoCommand* parent) { return new RNTLAddMediaCommand(wgt, block, parent); },
                                    QRNTLUndoManager::WhenStackExists);
            if (m_motions)
                m_motions->synchrAddMotionUndoCommand(block);
        }
    } else if (!placed.empty()) {
        if (undo)
            undo->recordCommand(
                [&](QUndoCommand* parent) {
                    return new RNTLMediaMoveCommands(wgt, placed, moveState, pressSerial, parent);
                },
                QRNTLUndoManager::WhenStackExists);
    }
    if (m_abut) {
        for (int row = 0; row < rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            // Tracks are laid by left edges when the move was a start-edge operation; a track
            // whose media order changed is reported and flagged on the release.
            if (layEndToEnd(track, moveState == QTrackManager::BlockStartEdge)) {
                m_manager->trackMediaSortChange(track);
                if (release)
                    release->setEmitTrackSort(true);
            }
        }
    }
    if (event)
        undo->endUndoEvents();
    takeGhostsOff();
    // Abutting passes −1 to the manager; otherwise the press ends, possibly raised by the
    // cut-and-shift, give the maximum time.
    if (m_abut)
        m_manager->updateMaxTime(-1);
    else
        updatePlayMaxTime();
    deleteGhosts();
}

// Gives false for a null or empty track. Otherwise gives true only when abutting is on and, after
// laying, the track reports its media order as not the same.
bool QTLBlockDragEdit::layEndToEnd(QTrackItemChunk* track, bool leftEdgeOrder)
{
    if (!track)
        return false;
    std::vector<IBaseChunk*> list;
    track->getLocationSortList(list, true, leftEdgeOrder);
    if (list.empty())
        return false;
    QTLBlockEditor(m_manager, m_undo, m_timeline).layEndToEnd(list);
    return m_abut && !track->isSameMediaSort();
}

// Each block starts where the durations before it add up, from 0, and every block is reported,
// moved or not. Example: durations 2000, 1500 and 3000 give starts 0, 2000 and 3500.
void QTLBlockDragEdit::layGapFree(QTrackItemChunk* track, int operation)
{
    if (!track)
        return;
    qint64 position = 0;
    for (QMediaBlockChunk* block : blocksInOrder(track, true)) {
        if (block->getBlockStartTime() != position)
            block->setBlockStartTime(position);
        m_manager->blockMoveOperated(block, operation);
        position += block->getBlockDuration();
    }
    m_manager->updateMaxTime(-1);
}
