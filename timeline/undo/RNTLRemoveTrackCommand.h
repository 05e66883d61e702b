#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// Made before a track is deleted, so that undo can restore it.
class RNTLRemoveTrackCommand : public RNTLBaseUndoCommand
{
public:
    RNTLRemoveTrackCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, QUndoCommand* parent = nullptr);
    ~RNTLRemoveTrackCommand() override;

    void undo() override;
    void redo() override;};
