/*
 * Takes a widget, a track and a name by value, keeps none of them, and leaves the name unchanged
 * on undo and redo.
 */
#include "timeline/undo/RNTLSetTrackNameCommand.h"

RNTLSetTrackNameCommand::RNTLSetTrackNameCommand(QRNTimeLineWgt*, QTrackItemChunk*, QString,
                                                 QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetTrackNameCommand::~RNTLSetTrackNameCommand() = default;

void RNTLSetTrackNameCommand::undo() {}
void RNTLSetTrackNameCommand::redo() {}
