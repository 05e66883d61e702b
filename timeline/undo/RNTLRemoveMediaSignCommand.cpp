/*
 * Removes a marker from inside a block with the add command's state: undo calls putBack, and redo
 * calls takeOut only while canRedo allows.
 */
#include "timeline/undo/RNTLRemoveMediaSignCommand.h"

RNTLRemoveMediaSignCommand::RNTLRemoveMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                       QTimeSignInfo* sign, QUndoCommand* parent)
    : RNTLAddMediaSignCommand(timeLineWgt, block, sign, parent)
{
}

RNTLRemoveMediaSignCommand::~RNTLRemoveMediaSignCommand() = default;

void RNTLRemoveMediaSignCommand::undo() { putBack(); }

void RNTLRemoveMediaSignCommand::redo()
{
    if (canRedo())
        takeOut();
}
