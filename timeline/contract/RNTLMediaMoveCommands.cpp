/*
 * Takes a widget, a list of media blocks, an integer and a count, keeping none; undo and redo move
 * nothing.
 */
#include "timeline/undo/RNTLMediaMoveCommands.h"

RNTLMediaMoveCommands::RNTLMediaMoveCommands(QRNTimeLineWgt*, const std::vector<QMediaBlockChunk*>&, int,
                                             unsigned int, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLMediaMoveCommands::~RNTLMediaMoveCommands() = default;

void RNTLMediaMoveCommands::undo() {}
void RNTLMediaMoveCommands::redo() {}

// With id -1, QUndoStack never calls mergeWith, so its false is never asked for by the stack.
int RNTLMediaMoveCommands::id() const { return -1; }
bool RNTLMediaMoveCommands::mergeWith(const QUndoCommand*) { return false; }
