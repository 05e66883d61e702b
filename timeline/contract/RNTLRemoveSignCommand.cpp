/*
 * Takes a sign view and the sign to remove, keeps neither, and does nothing on undo or redo.
 */
#include "timeline/undo/RNTLRemoveSignCommand.h"

RNTLRemoveSignCommand::RNTLRemoveSignCommand(QTimeSignView*, QTimeSignInfo*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLRemoveSignCommand::~RNTLRemoveSignCommand() = default;

void RNTLRemoveSignCommand::undo() {}
void RNTLRemoveSignCommand::redo() {}
