/*
 * Takes a widget, a media block and a check flag, keeping none of them; undo and redo do nothing.
 */
#include "timeline/undo/RNTLSetMediaCheckCommand.h"

RNTLSetMediaCheckCommand::RNTLSetMediaCheckCommand(QRNTimeLineWgt*, QMediaBlockChunk*, bool,
                                                   QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetMediaCheckCommand::~RNTLSetMediaCheckCommand() = default;

void RNTLSetMediaCheckCommand::undo() {}
void RNTLSetMediaCheckCommand::redo() {}
