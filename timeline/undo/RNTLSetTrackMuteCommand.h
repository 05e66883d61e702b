#pragma once

#include "timeline/undo/RNTLTrackSwitchCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new muted state, applied through the widget's setTrackAudioMute.
class RNTLSetTrackMuteCommand : public RNTLTrackSwitchCommand
{
public:
    RNTLSetTrackMuteCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool muted,
                           QUndoCommand* parent = nullptr);
    ~RNTLSetTrackMuteCommand() override;

protected:
    void applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state) override;
};
