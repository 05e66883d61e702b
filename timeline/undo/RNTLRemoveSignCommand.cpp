/*
 * Removes a marker from the sign view: undo calls putBack, and redo calls takeOut only while
 * canRedo allows.
 */
#include "timeline/undo/RNTLRemoveSignCommand.h"

RNTLRemoveSignCommand::RNTLRemoveSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent)
    : RNTLBaseSignCommand(signView, sign, parent)
{
}

RNTLRemoveSignCommand::~RNTLRemoveSignCommand() = default;

void RNTLRemoveSignCommand::undo() { putBack(); }

void RNTLRemoveSignCommand::redo()
{
    if (canRedo())
        takeOut();
}
