#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made before a block is deleted; keeps a copy of it.
class RNTLRemoveMediaCommand : public RNTLBaseUndoCommand
{
public:
    RNTLRemoveMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QUndoCommand* parent = nullptr);
    ~RNTLRemoveMediaCommand() override;

    void undo() override;
    void redo() override;};
