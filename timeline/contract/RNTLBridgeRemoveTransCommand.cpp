/*
 * Takes a timeline widget, a transition and a flag without storing them; a given parent command
 * owns it, and its undo and redo do nothing.
 */
#include "timeline/undo/RNTLBridgeRemoveTransCommand.h"

RNTLBridgeRemoveTransCommand::RNTLBridgeRemoveTransCommand(QRNTimeLineWgt*, QTransitionBlockChunk*, bool,
                                                           QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLBridgeRemoveTransCommand::~RNTLBridgeRemoveTransCommand() = default;

void RNTLBridgeRemoveTransCommand::undo() {}
void RNTLBridgeRemoveTransCommand::redo() {}
