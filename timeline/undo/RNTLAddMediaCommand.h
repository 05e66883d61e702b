#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made after a block was added to its track; keeps a deep copy of it.
class RNTLAddMediaCommand : public RNTLBaseUndoCommand
{
public:
    RNTLAddMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QUndoCommand* parent = nullptr);
    ~RNTLAddMediaCommand() override;

    void undo() override;
    void redo() override;};
