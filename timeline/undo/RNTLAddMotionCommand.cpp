/*
 * Undo takes the recorded motion out of its block; each redo after the first inserts a fresh copy
 * back at its index.
 */
#include "timeline/undo/RNTLAddMotionCommand.h"

RNTLAddMotionCommand::RNTLAddMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion,
                                           QUndoCommand* parent)
    : RNTLBaseMotionCommand(timeLineWgt, motion, parent)
{
    if (hasMotion())
        setText(QStringLiteral("RNTLAddMotionCommand"));
}

RNTLAddMotionCommand::~RNTLAddMotionCommand() = default;

void RNTLAddMotionCommand::undo() { takeOut(); }

void RNTLAddMotionCommand::redo()
{
    if (canRedo())
        putBack();
}
