/*
 * Takes a widget, a track and a mute flag but stores none; undo and redo change nothing.
 */
#include "timeline/undo/RNTLSetTrackMuteCommand.h"

RNTLSetTrackMuteCommand::RNTLSetTrackMuteCommand(QRNTimeLineWgt*, QTrackItemChunk*, bool, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetTrackMuteCommand::~RNTLSetTrackMuteCommand() = default;

void RNTLSetTrackMuteCommand::undo() {}
void RNTLSetTrackMuteCommand::redo() {}
