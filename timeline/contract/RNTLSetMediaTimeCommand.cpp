/*
 * Takes a widget, a block, a time info by value and an integer, storing none of them; undo and
 * redo change no block time.
 */
#include "timeline/undo/RNTLSetMediaTimeCommand.h"

RNTLSetMediaTimeCommand::RNTLSetMediaTimeCommand(QRNTimeLineWgt*, QMediaBlockChunk*, RNTLMediaTimeInfo, int,
                                                 QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetMediaTimeCommand::~RNTLSetMediaTimeCommand() = default;

void RNTLSetMediaTimeCommand::undo() {}
void RNTLSetMediaTimeCommand::redo() {}
