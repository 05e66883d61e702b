/*
 * Removes a motion from a block through RNTLBaseMotionCommand: undo calls putBack, and redo calls
 * takeOut only while canRedo allows.
 */
#include "timeline/undo/RNTLRemoveMotionCommand.h"

RNTLRemoveMotionCommand::RNTLRemoveMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion,
                                                 QUndoCommand* parent)
    : RNTLBaseMotionCommand(timeLineWgt, motion, parent)
{
}

RNTLRemoveMotionCommand::~RNTLRemoveMotionCommand() = default;

void RNTLRemoveMotionCommand::undo() { putBack(); }

void RNTLRemoveMotionCommand::redo()
{
    if (canRedo())
        takeOut();
}
