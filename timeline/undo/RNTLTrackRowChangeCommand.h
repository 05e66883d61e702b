#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// A track moved from one shown row to another: undo moves it back, redo again.
class RNTLTrackRowChangeCommand : public RNTLBaseUndoCommand
{
public:
    RNTLTrackRowChangeCommand(QRNTimeLineWgt* timeLineWgt, int fromRow, int toRow, QUndoCommand* parent = nullptr);
    ~RNTLTrackRowChangeCommand() override;

    void undo() override;
    void redo() override;

private:
    void move(int fromRow, int toRow);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_fromRow = -1;
    int m_toRow = -1;
};
