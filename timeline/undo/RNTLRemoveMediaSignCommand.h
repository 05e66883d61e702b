/*
 * Declares the in-block marker removal, which reuses the add command's block, marker, put-back and
 * take-out steps.
 */
#pragma once

#include "timeline/undo/RNTLAddMediaSignCommand.h"

// A marker removed from inside a block.
class RNTLRemoveMediaSignCommand : public RNTLAddMediaSignCommand
{
public:
    RNTLRemoveMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QTimeSignInfo* sign,
                               QUndoCommand* parent = nullptr);
    ~RNTLRemoveMediaSignCommand() override;

    void undo() override;
    void redo() override;
};
