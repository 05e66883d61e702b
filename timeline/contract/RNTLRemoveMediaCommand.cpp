/*
 * Takes a widget and a media block but keeps neither, so undo and redo change nothing.
 */
#include "timeline/undo/RNTLRemoveMediaCommand.h"

RNTLRemoveMediaCommand::RNTLRemoveMediaCommand(QRNTimeLineWgt*, QMediaBlockChunk*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLRemoveMediaCommand::~RNTLRemoveMediaCommand() = default;

void RNTLRemoveMediaCommand::undo() {}
void RNTLRemoveMediaCommand::redo() {}
