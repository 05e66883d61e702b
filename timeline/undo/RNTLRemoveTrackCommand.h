#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"
#include "timeline/undo/RNTLTrackInfo.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// Made before a track is deleted: undo puts an empty track back at its row with its name,
// placeholder flag and switches (its blocks come back through their own commands), redo
// removes it again.
class RNTLRemoveTrackCommand : public RNTLBaseUndoCommand
{
public:
    RNTLRemoveTrackCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, QUndoCommand* parent = nullptr);
    ~RNTLRemoveTrackCommand() override;

    void undo() override;
    void redo() override;

private:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    RNTLTrackInfo m_info;
};
