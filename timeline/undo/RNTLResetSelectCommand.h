#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Recorded before new blocks arrive (paste, drop): undo and every later redo start from no
// selected block or transition.
class RNTLResetSelectCommand : public RNTLBaseUndoCommand
{
public:
    RNTLResetSelectCommand(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent = nullptr);
    ~RNTLResetSelectCommand() override;

    void undo() override;
    void redo() override;

private:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
};
