/*
 * Sets a block's check state on redo and the opposite on undo, through the track view's
 * changeBkChunkCheck. The block is located on each call by its source row, play start and play
 * duration.
 */
#include "timeline/undo/RNTLSetMediaCheckCommand.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLSetMediaCheckCommand::RNTLSetMediaCheckCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                   bool checked, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_checked(checked)
{
    const int row = sourceRowOf(timeLineWgt, block);
    // With no block or no row, the widget pointer stays null and every field keeps its default.
    if (!block || row < 0)
        return;
    m_timeLineWgt = timeLineWgt;
    m_row = row;
    m_playStart = block->getPlayStartTime();
    m_playDuration = block->getPlayDuration();
}

RNTLSetMediaCheckCommand::~RNTLSetMediaCheckCommand() = default;

void RNTLSetMediaCheckCommand::undo() { applyCheck(!m_checked); }

void RNTLSetMediaCheckCommand::redo()
{
    if (canRedo())
        applyCheck(m_checked);
}

void RNTLSetMediaCheckCommand::applyCheck(bool checked)
{
    // With checked true, redo passes 2 and undo passes 0.
    if (QMediaBlockChunk* block = findBlock(trackAtRow(m_timeLineWgt, m_row), m_playStart, m_playDuration))
        m_timeLineWgt->trackViewView()->changeBkChunkCheck(block, checked ? 2 : 0);
}
