#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

class QTransitionBlockChunk;
class QTransitionBridgeChunk;

// A transition joined one side of a bridge that stays: undo takes it off again and gives the
// partner back its length; with no partner, undo removes the whole bridge.
class RNTLBridgeAddTransCommand : public RNTLBaseMediaCommand
{
public:
    RNTLBridgeAddTransCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge,
                              QTransitionBlockChunk* transition, bool select, QUndoCommand* parent = nullptr);
    ~RNTLBridgeAddTransCommand() override;

    void undo() override;
    void redo() override;

private:
    RNTLTransBridgeRecord m_record;
    std::optional<RNTLTransBridgeRecord::Side> m_own;
    std::optional<RNTLTransBridgeRecord::Side> m_partner;
    bool m_select = false;
};
