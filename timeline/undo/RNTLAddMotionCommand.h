#pragma once

#include "timeline/undo/RNTLBaseMotionCommand.h"

// A motion was inserted into a block: undo takes it out again, redo puts a copy back at its index.
class RNTLAddMotionCommand : public RNTLBaseMotionCommand
{
public:
    RNTLAddMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion, QUndoCommand* parent = nullptr);
    ~RNTLAddMotionCommand() override;

    void undo() override;
    void redo() override;
};
