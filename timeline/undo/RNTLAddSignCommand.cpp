/*
 * Undo removes the strip's marker by the copy's id; each redo after the first puts the copy back.
 */
#include "timeline/undo/RNTLAddSignCommand.h"

RNTLAddSignCommand::RNTLAddSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent)
    : RNTLBaseSignCommand(signView, sign, parent)
{
}

RNTLAddSignCommand::~RNTLAddSignCommand() = default;

void RNTLAddSignCommand::undo() { takeOut(); }

void RNTLAddSignCommand::redo()
{
    if (canRedo())
        putBack();
}
