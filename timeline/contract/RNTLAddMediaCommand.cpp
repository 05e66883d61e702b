/*
 * Takes a timeline widget and a media block but keeps neither; undo and redo change nothing.
 */
#include "timeline/undo/RNTLAddMediaCommand.h"

RNTLAddMediaCommand::RNTLAddMediaCommand(QRNTimeLineWgt*, QMediaBlockChunk*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLAddMediaCommand::~RNTLAddMediaCommand() = default;

void RNTLAddMediaCommand::undo() {}
void RNTLAddMediaCommand::redo() {}
