#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTransitionBlockChunk;

// Made before a transition is removed from its block.
class RNTLBridgeRemoveTransCommand : public RNTLBaseUndoCommand
{
public:
    RNTLBridgeRemoveTransCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition, bool head,
                                 QUndoCommand* parent = nullptr);
    ~RNTLBridgeRemoveTransCommand() override;

    void undo() override;
    void redo() override;};
