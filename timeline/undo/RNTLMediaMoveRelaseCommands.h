#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Groups the commands made when a gesture ends (and when blocks are re-sorted or the
// selection deleted): undo and redo replay its children, and when asked announce afterwards
// that the tracks' block order changed.
class RNTLMediaMoveRelaseCommands : public RNTLBaseUndoCommand
{
public:
    RNTLMediaMoveRelaseCommands(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent = nullptr);
    ~RNTLMediaMoveRelaseCommands() override;

    void undo() override;
    void redo() override;
    void setEmitTrackSort(bool emitSort);

private:
    void announceSort();

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    bool m_emitSort = false;
};
