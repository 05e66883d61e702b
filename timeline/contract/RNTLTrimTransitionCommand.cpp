/*
 * Takes a widget, a transition and a duration without storing them; undo and redo leave the
 * transition's duration unchanged.
 */
#include "timeline/undo/RNTLTrimTransitionCommand.h"

RNTLTrimTransitionCommand::RNTLTrimTransitionCommand(QRNTimeLineWgt*, QTransitionBlockChunk*, qint64,
                                                     QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLTrimTransitionCommand::~RNTLTrimTransitionCommand() = default;

void RNTLTrimTransitionCommand::undo() {}
void RNTLTrimTransitionCommand::redo() {}
