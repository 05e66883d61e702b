#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// Made before a track's placeholder flag changes.
class RNTLSetTrackEmptyCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackEmptyCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool empty,
                             QUndoCommand* parent = nullptr);
    ~RNTLSetTrackEmptyCommand() override;

    void undo() override;
    void redo() override;};
