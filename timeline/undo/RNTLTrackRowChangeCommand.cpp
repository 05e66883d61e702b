/*
 * Undo and redo of a track row move: redo asks the widget to move from the first row to the second
 * and undo swaps the two, so fromRow 2 and toRow 0 undo as a move from 0 to 2. Only redo is gated
 * by canRedo.
 */
#include "timeline/undo/RNTLTrackRowChangeCommand.h"

#include "timeline/view/QRNTimeLineWgt.h"

RNTLTrackRowChangeCommand::RNTLTrackRowChangeCommand(QRNTimeLineWgt* timeLineWgt, int fromRow, int toRow,
                                                     QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
    , m_fromRow(fromRow)
    , m_toRow(toRow)
{
}

RNTLTrackRowChangeCommand::~RNTLTrackRowChangeCommand() = default;

void RNTLTrackRowChangeCommand::undo() { move(m_toRow, m_fromRow); }

void RNTLTrackRowChangeCommand::redo()
{
    if (canRedo())
        move(m_fromRow, m_toRow);
}

void RNTLTrackRowChangeCommand::move(int fromRow, int toRow)
{
    if (!m_timeLineWgt)
        return;
    RecordingPause pause(m_timeLineWgt);
    m_timeLineWgt->trackMoveTo(fromRow, toRow);
}
