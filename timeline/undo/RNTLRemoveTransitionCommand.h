#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

class QTransitionBridgeChunk;

// A bridge removed from the timeline, made before it goes: undo builds it again. With
// disconnect (one block was dragged away), each side is recorded where the blocks touched.
class RNTLRemoveTransitionCommand : public RNTLBaseMediaCommand
{
public:
    RNTLRemoveTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge, bool disconnect,
                                QUndoCommand* parent = nullptr);
    ~RNTLRemoveTransitionCommand() override;

    void undo() override;
    void redo() override;

private:
    RNTLTransBridgeRecord m_record;
};
