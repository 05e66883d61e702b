#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Records that a track was inserted at a row.
class RNTLAddTrackCommand : public RNTLBaseUndoCommand
{
public:
    RNTLAddTrackCommand(QRNTimeLineWgt* timeLineWgt, int row, QUndoCommand* parent = nullptr);
    ~RNTLAddTrackCommand() override;

    void undo() override;
    void redo() override;};
