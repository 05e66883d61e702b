/*
 * Takes a widget, a media block and two flags without keeping them; undo and redo change no check
 * state.
 */
#include "timeline/undo/RNTLMediaCheckStateCommand.h"

RNTLMediaCheckStateCommand::RNTLMediaCheckStateCommand(QRNTimeLineWgt*, QMediaBlockChunk*, bool, bool,
                                                       QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLMediaCheckStateCommand::~RNTLMediaCheckStateCommand() = default;

void RNTLMediaCheckStateCommand::undo() {}
void RNTLMediaCheckStateCommand::redo() {}
