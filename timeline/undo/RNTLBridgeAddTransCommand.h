#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTransitionBlockChunk;
class QTransitionBridgeChunk;

// Made before a transition is attached to a bridge.
class RNTLBridgeAddTransCommand : public RNTLBaseUndoCommand
{
public:
    RNTLBridgeAddTransCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge,
                              QTransitionBlockChunk* transition, bool head, QUndoCommand* parent = nullptr);
    ~RNTLBridgeAddTransCommand() override;

    void undo() override;
    void redo() override;};
