#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new lock.
class RNTLSetTrackLockedCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackLockedCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool locked,
                              QUndoCommand* parent = nullptr);
    ~RNTLSetTrackLockedCommand() override;

    void undo() override;
    void redo() override;};
