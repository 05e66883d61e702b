/*
 * Collects the new blocks a drop from outside the timeline brings and places them on tracks.
 * listBlock creates each block through the track manager and lists it. drop sums the listed
 * durations, picks a row with findAcceptDropTrack or appends a track, and lays the blocks end to
 * end from the drop time, either the blocks themselves or ghost copies linked to them. The drag
 * then ends with commitBlocks (record and release), keepBlocks (release only) or removeBlocks
 * (take off and delete); until one of these, the list owns the blocks. Row lookup goes through the
 * hooks when they are set and falls back to the manager's track order. m_dragTrack keeps a track
 * made for a non-file drop so that the caller can take it away.
 */
#include "timeline/model/QTLBlockDropper.h"

#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockEditor.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLResetSelectCommand.h"

#include <algorithm>

QTLBlockDropper::QTLBlockDropper() = default;

// Passes false so that tearing down never recomputes the timeline's end; unplaced and still-listed
// blocks are deleted either way.
QTLBlockDropper::~QTLBlockDropper() { removeBlocks(false); }

void QTLBlockDropper::setTrackManager(QTrackManager* manager) { m_manager = manager; }

void QTLBlockDropper::setUndoManager(QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt)
{
    m_undo = undoManager;
    m_timeline = timeLineWgt;
}

void QTLBlockDropper::setMotionManager(QTLMotionManager* manager) { m_motions = manager; }
void QTLBlockDropper::setHooks(const Hooks& hooks) { m_hooks = hooks; }

QMediaBlockChunk* QTLBlockDropper::listBlock(qint64 duration, blockMediaType type)
{
    // A zero or negative duration, or no manager, lists nothing and returns null. The block is
    // created unattached and gets a track only in drop.
    if (duration < 1 || !m_manager)
        return nullptr;
    QMediaBlockChunk* block = m_manager->creatBlockChunk(duration, type);
    // Only non-null blocks are listed, so every entry in m_blocks can be dereferenced by the loops
    // below.
    if (block)
        m_blocks.push_back(block);
    return block;
}

const std::vector<QMediaBlockChunk*>& QTLBlockDropper::blocks() const { return m_blocks; }
bool QTLBlockDropper::hasBlocks() const { return !m_blocks.empty(); }

void QTLBlockDropper::setDragging(bool dragging)
{
    for (QMediaBlockChunk* block : m_blocks)
        block->setIsDraging(dragging);
}

QTrackItemChunk* QTLBlockDropper::dragTrack() const { return m_dragTrack; }
void QTLBlockDropper::forgetDragTrack() { m_dragTrack = nullptr; }

int QTLBlockDropper::rowCount()
{
    // A set rowCount hook wins over the manager, so the view's row order is used whenever it is
    // given.
    if (m_hooks.rowCount)
        return m_hooks.rowCount();
    return m_manager ? m_manager->getTrackCount() : 0;
}

QTrackItemChunk* QTLBlockDropper::trackOfRow(int row)
{
    // The range check runs through rowCount for both paths, so neither the hook nor the manager's
    // child lookup sees an out-of-range row.
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (m_hooks.trackOfRow)
        return m_hooks.trackOfRow(row);
    return static_cast<QTrackItemChunk*>(m_manager->trackChunks()->getChildren(unsigned(row)));
}

QTrackItemChunk* QTLBlockDropper::findAcceptDropTrack(int row, qint64 time, qint64 total, DropKind kind,
                                                      bool reversedShown, int& found)
{
    if (row < 0 || !m_manager)
        return nullptr;
    // The search runs downwards by default. With reversedShown it runs downwards only when the row
    // under the point is a reverse track, and upwards otherwise. For example, reversedShown with
    // row 3 not reverse tries rows 3, 2, 1, 0.
    int step = 1;
    if (reversedShown) {
        QTrackItemChunk* under = trackOfRow(row);
        step = under && under->getIsReverseTrack() ? 1 : -1;
    }
    const int count = rowCount();
    // The loop stops at either end of the rows and never wraps, so a search that runs out returns
    // null and found is left untouched.
    for (int r = row; r >= 0 && r < count; r += step) {
        QTrackItemChunk* track = trackOfRow(r);
        if (!track || track->getIsReverseTrack())
            continue;
        // A main track is taken without checking overlap or whether it is edit-enabled; only the
        // fixed main track is passed over.
        if (track->getIsMainTrack()) {
            if (QTLBlockEditor::isFixedMainTrack(track))
                continue;
            found = r;
            return track;
        }
        if (!m_manager->trackIsEditEnable(track))
            continue;
        // A ghost drag takes the first editable row whatever is on it. Other kinds need [time,
        // time + total) to be free. For example, total 5000 at time 10000 is refused by a row
        // holding a block from 12000 to 14000.
        if (kind == GhostDrag || !QTLBlockEditor::trackHasOverlap(track, time, total)) {
            found = r;
            return track;
        }
    }
    return nullptr;
}

QTrackItemChunk* QTLBlockDropper::drop(int row, qint64 time, DropKind kind, bool reversedShown,
                                       std::vector<QMediaBlockChunk*>* ghosts, int& placedRow)
{
    if (m_blocks.empty() || !m_manager)
        return nullptr;
    // The whole stretch is needed up front, because the row search checks room for all blocks
    // together and not for each one.
    qint64 total = 0;
    for (QMediaBlockChunk* block : m_blocks)
        total += block->getBlockDuration();
    if (total < 1)
        return nullptr;
    // findAcceptDropTrack writes the row only on success, so the appendTrack hook receives -1 when
    // no row took the blocks.
    placedRow = -1;
    QTrackItemChunk* track = findAcceptDropTrack(row, time, total, kind, reversedShown, placedRow);
    if (!track) {
        if (m_hooks.appendTrack) {
            track = m_hooks.appendTrack(placedRow);
        } else {
            track = m_manager->creatTrackItem();
            // The old track count is the index of a track inserted at the end, so placedRow names
            // the new row.
            placedRow = m_manager->getTrackCount();
            m_manager->insertTrack(track, placedRow);
        }
        if (!track)
            return nullptr;
        // A drag that leaves takes the track made for it away again.
        if (kind != FileDrop)
            m_dragTrack = track;
    }
    if (m_hooks.clearSelection)
        m_hooks.clearSelection();

    // A GhostDrag without a vector places the blocks themselves, as the other kinds do.
    const bool makeGhosts = kind == GhostDrag && ghosts;
    // A length of 0 makes fitBlockToLength accept every block, so without the hook nothing is cut.
    const qint64 fixed = m_hooks.fixedLength ? m_hooks.fixedLength() : 0;
    std::vector<QMediaBlockChunk*> placed;
    qint64 next = time;
    qint64 greatestEnd = 0;
    // Each block starts where the previous one ended after fitting. For example, durations 3000
    // and 2000 dropped at 1000 give 1000–4000 and 4000–6000.
    for (QMediaBlockChunk* block : m_blocks) {
        block->setBlockStartTime(next);
        // The fit can shorten the block to end at the fixed length. A refusal stops the placing:
        // that block and those after it stay listed but unattached.
        if (!QTLBlockEditor::fitBlockToLength(block, fixed))
            break;
        greatestEnd = std::max(greatestEnd, block->getBlockStartTime() + block->getBlockDuration());
        if (m_hooks.initSpeedSections)
            m_hooks.initSpeedSections(block);
        if (makeGhosts) {
            // The ghost is a new block with the listed block's data, linked to it in both
            // directions. Only the ghost goes on the track, so the listed block stays unattached
            // while the ghost drag runs.
            QMediaBlockChunk* ghost = m_manager->creatBlockChunk(block->getBlockDuration(), block->getMediaType());
            ghost->copyBlockData(*block);
            ghost->setRealBodyChunk(block);
            block->setFakeBodyChunk(ghost);
            ghosts->push_back(ghost);
            m_manager->addTrackBlockChunk(track, ghost);
            ghost->SetCheck(2);
        } else {
            m_manager->addTrackBlockChunk(track, block);
            block->SetCheck(2);
            placed.push_back(block);
        }
        next = block->getBlockStartTime() + block->getBlockDuration();
    }
    // The timeline end is pushed out only for real placements, and only when the manager's
    // comparison with greatestEnd does not return -1.
    if (!makeGhosts && m_manager->blockChunkCompareMaxTime(greatestEnd) != -1)
        m_manager->updateMaxTime(greatestEnd);

    if (kind == FileDrop) {
        // Dropped files are done: what was placed is recorded, the rest is dropped.
        for (QMediaBlockChunk* block : m_blocks) {
            // Placed blocks now have a track as parent; only those the break left out have none
            // and are deleted here.
            if (!block->getParent())
                delete block;
        }
        // The list is cleared before recording, so a later removeBlocks cannot delete blocks that
        // now stay on their tracks.
        m_blocks.clear();
        QRNTimeLineWgt* wgt = m_timeline;
        // Iterates the local placed list, because m_blocks has already been emptied; each block
        // placed gets its own add command.
        for (QMediaBlockChunk* block : placed) {
            if (m_undo)
                m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddMediaCommand(wgt, block); });
        }
    }
    return track;
}

void QTLBlockDropper::commitBlocks()
{
    // The widget is copied into a local so that the command lambdas capture a plain pointer.
    QRNTimeLineWgt* wgt = m_timeline;
    // The selection reset is recorded before the refreshEmptyTracks hook and before any add
    // command, in the order the header promises.
    if (m_undo)
        m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLResetSelectCommand(wgt); },
                            QRNTLUndoManager::WhenStackExists);
    if (m_hooks.refreshEmptyTracks)
        m_hooks.refreshEmptyTracks();
    for (QMediaBlockChunk* block : m_blocks) {
        if (m_undo)
            m_undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddMediaCommand(wgt, block); },
                                QRNTLUndoManager::WhenStackExists);
        // Motion undo commands are synchronised per block, right after that block's add command.
        if (m_motions)
            m_motions->synchrAddMotionUndoCommand(block);
    }
    // The blocks stay on their tracks: the list no longer owns them.
    m_blocks.clear();
}

// Only the list is emptied; nothing is deleted, so the blocks stay on the tracks a ghost drop's
// commit put them on.
void QTLBlockDropper::keepBlocks() { m_blocks.clear(); }

bool QTLBlockDropper::removeBlocks(bool refreshMaxTime)
{
    const bool had = !m_blocks.empty();
    qint64 greatestEnd = 0;
    for (QMediaBlockChunk* block : m_blocks) {
        // Each block's end is read before deletion so that the timeline end can be checked against
        // the greatest one afterwards.
        greatestEnd = std::max(greatestEnd, block->getBlockStartTime() + block->getBlockDuration());
        // Clearing the ghost link first means the deleted block leaves no pointer to its ghost
        // behind.
        block->setFakeBodyChunk(nullptr);
        // Off its track first, so that the block is deleted here once and never with it.
        auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
        if (track && m_manager)
            m_manager->removeBlockChunk(track, block, true);
        else if (track)
            track->removeChildNote(block, false);
        delete block;
    }
    // The end is recomputed with -1 only when asked, when the list was not empty, and when the
    // manager's comparison with greatestEnd does not return -1.
    if (refreshMaxTime && had && m_manager && m_manager->blockChunkCompareMaxTime(greatestEnd) != -1)
        m_manager->updateMaxTime(-1);
    m_blocks.clear();
    return had;
}

// Unlinks each ghost from its real block in both directions, then takes it off its track. The
// manager is passed false, where removeBlocks passes true, and nothing is deleted here.
void QTLBlockDropper::detachGhosts(const std::vector<QMediaBlockChunk*>& ghosts)
{
    for (QMediaBlockChunk* ghost : ghosts) {
        if (QBaseTrackChunk* real = ghost->getRealBodyChunk())
            real->setFakeBodyChunk(nullptr);
        ghost->setRealBodyChunk(nullptr);
        auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent());
        if (track && m_manager)
            m_manager->removeBlockChunk(track, ghost, false);
        else if (track)
            track->removeChildNote(ghost, false);
    }
}
