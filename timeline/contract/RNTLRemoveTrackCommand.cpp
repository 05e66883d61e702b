/*
 * Takes a widget and a track chunk without storing them; neither undo nor redo touches the track.
 */
#include "timeline/undo/RNTLRemoveTrackCommand.h"

RNTLRemoveTrackCommand::RNTLRemoveTrackCommand(QRNTimeLineWgt*, QTrackItemChunk*, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLRemoveTrackCommand::~RNTLRemoveTrackCommand() = default;

void RNTLRemoveTrackCommand::undo() {}
void RNTLRemoveTrackCommand::redo() {}
