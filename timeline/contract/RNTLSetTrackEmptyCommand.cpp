/*
 * Takes a widget, a track and a flag without keeping them; its undo and redo leave the track as it
 * is.
 */
#include "timeline/undo/RNTLSetTrackEmptyCommand.h"

RNTLSetTrackEmptyCommand::RNTLSetTrackEmptyCommand(QRNTimeLineWgt*, QTrackItemChunk*, bool, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetTrackEmptyCommand::~RNTLSetTrackEmptyCommand() = default;

void RNTLSetTrackEmptyCommand::undo() {}
void RNTLSetTrackEmptyCommand::redo() {}
