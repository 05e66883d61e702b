/*
 * Takes a timeline widget, a bridge, a transition and a flag but keeps none of them, so its undo
 * and redo change nothing.
 */
#include "timeline/undo/RNTLBridgeAddTransCommand.h"

RNTLBridgeAddTransCommand::RNTLBridgeAddTransCommand(QRNTimeLineWgt*, QTransitionBridgeChunk*,
                                                     QTransitionBlockChunk*, bool, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLBridgeAddTransCommand::~RNTLBridgeAddTransCommand() = default;

void RNTLBridgeAddTransCommand::undo() {}
void RNTLBridgeAddTransCommand::redo() {}
