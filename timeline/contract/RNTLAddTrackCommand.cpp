/*
 * Takes a timeline widget and a row index, keeps neither, and undoes or redoes nothing.
 */
#include "timeline/undo/RNTLAddTrackCommand.h"

RNTLAddTrackCommand::RNTLAddTrackCommand(QRNTimeLineWgt*, int, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLAddTrackCommand::~RNTLAddTrackCommand() = default;

void RNTLAddTrackCommand::undo() {}
void RNTLAddTrackCommand::redo() {}
