/*
 * Takes only a widget and a parent. Undo, redo and the track-sort flag setter all do nothing, so
 * the flag is never stored.
 */
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"

RNTLMediaMoveRelaseCommands::RNTLMediaMoveRelaseCommands(QRNTimeLineWgt*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLMediaMoveRelaseCommands::~RNTLMediaMoveRelaseCommands() = default;

void RNTLMediaMoveRelaseCommands::undo() {}
void RNTLMediaMoveRelaseCommands::redo() {}

void RNTLMediaMoveRelaseCommands::setEmitTrackSort(bool) {}
