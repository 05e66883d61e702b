#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

class QTransitionBlockChunk;

// A transition left one side of its bridge; made before it goes. Undo puts it back.
class RNTLBridgeRemoveTransCommand : public RNTLBaseMediaCommand
{
public:
    RNTLBridgeRemoveTransCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition, bool select,
                                 QUndoCommand* parent = nullptr);
    ~RNTLBridgeRemoveTransCommand() override;

    void undo() override;
    void redo() override;

private:
    RNTLTransBridgeRecord m_record;
    std::optional<RNTLTransBridgeRecord::Side> m_own;
    std::optional<RNTLTransBridgeRecord::Side> m_partner;
    bool m_select = false;
};
