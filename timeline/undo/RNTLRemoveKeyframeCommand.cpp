/*
 * Removes a keyframe from a block with the add command's state: undo calls putBack, and redo calls
 * takeOut only while canRedo allows.
 */
#include "timeline/undo/RNTLRemoveKeyframeCommand.h"

RNTLRemoveKeyframeCommand::RNTLRemoveKeyframeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                     QKeyframeChunk* keyframe, QUndoCommand* parent)
    : RNTLAddKeyframeCommand(timeLineWgt, block, keyframe, parent)
{
}

RNTLRemoveKeyframeCommand::~RNTLRemoveKeyframeCommand() = default;

void RNTLRemoveKeyframeCommand::undo() { putBack(); }

void RNTLRemoveKeyframeCommand::redo()
{
    if (canRedo())
        takeOut();
}
