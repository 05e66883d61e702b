/*
 * Changes a block's times through the base command: it passes the new times as both old and new,
 * then overwrites the old times with what the track view reports for the block now.
 */
#include "timeline/undo/RNTLSetMediaTimeCommand.h"

#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLSetMediaTimeCommand::RNTLSetMediaTimeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                 RNTLMediaTimeInfo times, int operation, QUndoCommand* parent)
    : RNTLMediaTimeChangeCommand(timeLineWgt, block, times, times, operation, parent)
{
    if (timeLineWgt && block)
        timeLineWgt->trackViewView()->getMediaTimeInfo(&m_oldTimes, block);
}

RNTLSetMediaTimeCommand::~RNTLSetMediaTimeCommand() = default;
