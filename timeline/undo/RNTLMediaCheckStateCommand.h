#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's selection on undo and on redo.
class RNTLMediaCheckStateCommand : public RNTLBaseUndoCommand
{
public:
    RNTLMediaCheckStateCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool undoChecked,
                               bool redoChecked, QUndoCommand* parent = nullptr);
    ~RNTLMediaCheckStateCommand() override;

    void undo() override;
    void redo() override;};
