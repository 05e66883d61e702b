/*
 * Takes a widget, a track and the locked flag, keeping none of them; undo and redo do nothing, so
 * the lock never changes through this command.
 */
#include "timeline/undo/RNTLSetTrackLockedCommand.h"

RNTLSetTrackLockedCommand::RNTLSetTrackLockedCommand(QRNTimeLineWgt*, QTrackItemChunk*, bool,
                                                     QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetTrackLockedCommand::~RNTLSetTrackLockedCommand() = default;

void RNTLSetTrackLockedCommand::undo() {}
void RNTLSetTrackLockedCommand::redo() {}
