#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Deselects all blocks and transitions on undo and on every later redo.
class RNTLResetSelectCommand : public RNTLBaseUndoCommand
{
public:
    RNTLResetSelectCommand(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent = nullptr);
    ~RNTLResetSelectCommand() override;

    void undo() override;
    void redo() override;};
