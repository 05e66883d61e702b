/*
 * Takes only a widget and an optional parent command; undo and redo leave the selection unchanged.
 */
#include "timeline/undo/RNTLResetSelectCommand.h"

RNTLResetSelectCommand::RNTLResetSelectCommand(QRNTimeLineWgt*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLResetSelectCommand::~RNTLResetSelectCommand() = default;

void RNTLResetSelectCommand::undo() {}
void RNTLResetSelectCommand::redo() {}
