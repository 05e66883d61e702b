#pragma once

#include "timeline/undo/RNTLTrackSwitchCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new visible state, applied through the widget's setTrackVisible.
class RNTLSetTrackVisibleCommand : public RNTLTrackSwitchCommand
{
public:
    RNTLSetTrackVisibleCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool visible,
                           QUndoCommand* parent = nullptr);
    ~RNTLSetTrackVisibleCommand() override;

protected:
    void applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state) override;
};
