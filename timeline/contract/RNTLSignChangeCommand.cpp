/*
 * Takes a sign view, a sign and two sign infos by value, storing none of them; undo and redo do
 * nothing.
 */
#include "timeline/undo/RNTLSignChangeCommand.h"

RNTLSignChangeCommand::RNTLSignChangeCommand(QTimeSignView*, QTimeSignInfo*, QTimeSignInfo, QTimeSignInfo,
                                             QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSignChangeCommand::~RNTLSignChangeCommand() = default;

void RNTLSignChangeCommand::undo() {}
void RNTLSignChangeCommand::redo() {}
