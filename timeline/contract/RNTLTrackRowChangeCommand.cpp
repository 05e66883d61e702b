/*
 * Takes a widget and two row numbers but keeps none of them; undo and redo move no track.
 */
#include "timeline/undo/RNTLTrackRowChangeCommand.h"

RNTLTrackRowChangeCommand::RNTLTrackRowChangeCommand(QRNTimeLineWgt*, int, int, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLTrackRowChangeCommand::~RNTLTrackRowChangeCommand() = default;

void RNTLTrackRowChangeCommand::undo() {}
void RNTLTrackRowChangeCommand::redo() {}
