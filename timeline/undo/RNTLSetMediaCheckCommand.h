#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's new selection; undo applies the opposite.
class RNTLSetMediaCheckCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetMediaCheckCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool checked,
                             QUndoCommand* parent = nullptr);
    ~RNTLSetMediaCheckCommand() override;

    void undo() override;
    void redo() override;};
