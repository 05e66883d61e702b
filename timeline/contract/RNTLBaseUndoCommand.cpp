/*
 * Base for the timeline commands; it passes the parent on to QUndoCommand, and setFirstHaveRedo
 * does nothing.
 */
#include "timeline/undo/RNTLBaseUndoCommand.h"

RNTLBaseUndoCommand::RNTLBaseUndoCommand(QUndoCommand* parent)
    : QUndoCommand(parent)
{
}

RNTLBaseUndoCommand::~RNTLBaseUndoCommand() = default;

void RNTLBaseUndoCommand::setFirstHaveRedo() {}
