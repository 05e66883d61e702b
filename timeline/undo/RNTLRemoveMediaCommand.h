#pragma once

#include "timeline/undo/RNTLKeptMediaCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made before a block is taken off its track and deleted: undo puts a new block made from
// the copy back, redo takes it off again.
class RNTLRemoveMediaCommand : public RNTLKeptMediaCommand
{
public:
    RNTLRemoveMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QUndoCommand* parent = nullptr);
    ~RNTLRemoveMediaCommand() override;

    void undo() override;
    void redo() override;
};
