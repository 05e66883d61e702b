/*
 * Takes a sign view and a sign info without storing them; its undo and redo do nothing.
 */
#include "timeline/undo/RNTLAddSignCommand.h"

RNTLAddSignCommand::RNTLAddSignCommand(QTimeSignView*, QTimeSignInfo*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLAddSignCommand::~RNTLAddSignCommand() = default;

void RNTLAddSignCommand::undo() {}
void RNTLAddSignCommand::redo() {}
