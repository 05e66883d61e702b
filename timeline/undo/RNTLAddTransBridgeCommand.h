#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

class QTransitionBridgeChunk;

// A bridge added to the timeline: undo removes it, redo builds it again from the records.
class RNTLAddTransBridgeCommand : public RNTLBaseMediaCommand
{
public:
    RNTLAddTransBridgeCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge,
                              QUndoCommand* parent = nullptr);
    ~RNTLAddTransBridgeCommand() override;

    void undo() override;
    void redo() override;

private:
    RNTLTransBridgeRecord m_record;
};
