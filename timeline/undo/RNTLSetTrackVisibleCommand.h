#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new visibility.
class RNTLSetTrackVisibleCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackVisibleCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool visible,
                               QUndoCommand* parent = nullptr);
    ~RNTLSetTrackVisibleCommand() override;

    void undo() override;
    void redo() override;};
