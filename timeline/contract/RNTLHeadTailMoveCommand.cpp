/*
 * Takes a widget, a list of head-tail chunks and a count, keeping none of them; undo and redo do
 * nothing.
 */
#include "timeline/undo/RNTLHeadTailMoveCommand.h"

RNTLHeadTailMoveCommand::RNTLHeadTailMoveCommand(QRNTimeLineWgt*, const std::vector<QEffectHeadTailChunk*>&,
                                                 unsigned int, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLHeadTailMoveCommand::~RNTLHeadTailMoveCommand() = default;

void RNTLHeadTailMoveCommand::undo() {}
void RNTLHeadTailMoveCommand::redo() {}

// An id of -1 tells QUndoStack never to try merging this command, so mergeWith is not consulted by
// the stack.
int RNTLHeadTailMoveCommand::id() const { return -1; }
bool RNTLHeadTailMoveCommand::mergeWith(const QUndoCommand*) { return false; }
