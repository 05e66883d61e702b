/*
 * Moves a block between two places, each a source track row plus times. The constructor keeps the
 * block's present row, times and check state, and the given place. Both directions call move,
 * which finds the block, changes its track if the rows differ, and refreshes its times.
 */
#include "timeline/undo/RNTLSetMediaTimeRectCommand.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLSetMediaTimeRectCommand::RNTLSetMediaTimeRectCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                         const TLMediaTimeRect& place, int operation,
                                                         QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !block)
        return;
    m_timeLineWgt = timeLineWgt;
    m_check = block->GetCheck();
    m_operation = operation;
    const int row = sourceRowOf(timeLineWgt, block);
    // A block with no row leaves m_row at -1, and move then does nothing in either direction.
    if (row < 0)
        return;
    m_row = row;
    m_times = block->getCurrtTimeInfo();
    m_place = place;
    setText(QStringLiteral("operate media Time Rect :%1").arg(operation));
}

RNTLSetMediaTimeRectCommand::~RNTLSetMediaTimeRectCommand() = default;

// Example: a block now on row 2 at start 100 and a place of row 3 at 200. Undo looks on row 2 at
// 100 and moves the block to row 3 with the place's times; redo looks on row 3 at 200 and moves it
// back.
void RNTLSetMediaTimeRectCommand::undo() { move(m_row, m_times, m_place.row, m_place.times); }

void RNTLSetMediaTimeRectCommand::redo()
{
    if (canRedo())
        move(m_place.row, m_place.times, m_row, m_times);
}

void RNTLSetMediaTimeRectCommand::move(int fromRow, const RNTLMediaTimeInfo& from, int toRow, RNTLMediaTimeInfo to)
{
    if (m_row < 0)
        return;
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, fromRow);
    QMediaBlockChunk* block = findBlock(track, from.startTime, from.duration);
    if (!block)
        return;
    if (toRow != fromRow) {
        // If the target row has no track, the block stays on its track but still gets the check
        // state and the new times.
        if (QTrackItemChunk* target = trackAtRow(m_timeLineWgt, toRow)) {
            QTrackManager* manager = m_timeLineWgt->trackManager(false);
            manager->removeBlockChunk(track, block, false);
            manager->addTrackBlockChunk(target, block);
        }
    }
    block->SetCheck(m_check);
    m_timeLineWgt->trackViewView()->refreshMediaTimeInfo(&to, block, m_operation);
}
