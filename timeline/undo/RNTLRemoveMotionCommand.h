#pragma once

#include "timeline/undo/RNTLBaseMotionCommand.h"

// A motion was removed from a block: undo puts a copy back, redo takes it out again at its index.
class RNTLRemoveMotionCommand : public RNTLBaseMotionCommand
{
public:
    RNTLRemoveMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion, QUndoCommand* parent = nullptr);
    ~RNTLRemoveMotionCommand() override;

    void undo() override;
    void redo() override;
};
