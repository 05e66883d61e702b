#pragma once

#include "timeline/undo/RNTLKeptMediaCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made after a block was added to its track: undo takes it off again, redo puts a new
// block made from the copy back.
class RNTLAddMediaCommand : public RNTLKeptMediaCommand
{
public:
    RNTLAddMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QUndoCommand* parent = nullptr);
    ~RNTLAddMediaCommand() override;

    void undo() override;
    void redo() override;
};
