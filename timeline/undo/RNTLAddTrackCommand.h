#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Records that a track was inserted at a source row: undo removes the track of that row, a
// later redo inserts a new one there.
class RNTLAddTrackCommand : public RNTLBaseUndoCommand
{
public:
    RNTLAddTrackCommand(QRNTimeLineWgt* timeLineWgt, int row, QUndoCommand* parent = nullptr);
    ~RNTLAddTrackCommand() override;

    void undo() override;
    void redo() override;

private:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
};
