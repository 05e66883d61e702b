/*
 * An undo command on the timeline base command; given a parent, Qt makes it that command's child.
 * Undo and redo leave the timeline unchanged.
 */
#include "timeline/undo/RNTLAddCombinedMediaCommands.h"

RNTLAddCombinedMediaCommands::RNTLAddCombinedMediaCommands(QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLAddCombinedMediaCommands::~RNTLAddCombinedMediaCommands() = default;

void RNTLAddCombinedMediaCommands::undo() {}
void RNTLAddCombinedMediaCommands::redo() {}
