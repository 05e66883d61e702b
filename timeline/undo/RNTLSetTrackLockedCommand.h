#pragma once

#include "timeline/undo/RNTLTrackSwitchCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new locked state, applied through the widget's setTrackLocked.
class RNTLSetTrackLockedCommand : public RNTLTrackSwitchCommand
{
public:
    RNTLSetTrackLockedCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool locked,
                           QUndoCommand* parent = nullptr);
    ~RNTLSetTrackLockedCommand() override;

protected:
    void applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state) override;
};
