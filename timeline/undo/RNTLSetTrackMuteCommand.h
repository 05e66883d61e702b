#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new mute.
class RNTLSetTrackMuteCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackMuteCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool muted,
                            QUndoCommand* parent = nullptr);
    ~RNTLSetTrackMuteCommand() override;

    void undo() override;
    void redo() override;};
