/*
 * Takes a widget, a track and a visible flag without keeping them; neither undo nor redo changes
 * visibility.
 */
#include "timeline/undo/RNTLSetTrackVisibleCommand.h"

RNTLSetTrackVisibleCommand::RNTLSetTrackVisibleCommand(QRNTimeLineWgt*, QTrackItemChunk*, bool,
                                                       QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLSetTrackVisibleCommand::~RNTLSetTrackVisibleCommand() = default;

void RNTLSetTrackVisibleCommand::undo() {}
void RNTLSetTrackVisibleCommand::redo() {}
