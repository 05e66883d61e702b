#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// A track moved from one row to another.
class RNTLTrackRowChangeCommand : public RNTLBaseUndoCommand
{
public:
    RNTLTrackRowChangeCommand(QRNTimeLineWgt* timeLineWgt, int fromRow, int toRow,
                              QUndoCommand* parent = nullptr);
    ~RNTLTrackRowChangeCommand() override;

    void undo() override;
    void redo() override;};
