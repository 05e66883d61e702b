#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;

// Groups the commands made when a gesture ends.
class RNTLMediaMoveRelaseCommands : public RNTLBaseUndoCommand
{
public:
    RNTLMediaMoveRelaseCommands(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent = nullptr);
    ~RNTLMediaMoveRelaseCommands() override;

    void undo() override;
    void redo() override;
    // Undo and redo end by announcing a change of the tracks' block order.
    void setEmitTrackSort(bool emitSort);
};
