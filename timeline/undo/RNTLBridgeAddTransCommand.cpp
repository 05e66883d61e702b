/*
 * Records a transition that joined a bridge: its block's track row and side, the side of the
 * transition the bridge returns for its head flag when that one has a block, and a copy of the
 * bridge. Undo calls removeSide with both trailing flags true; each redo after the first calls
 * addSide.
 */
#include "timeline/undo/RNTLBridgeAddTransCommand.h"

#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"

RNTLBridgeAddTransCommand::RNTLBridgeAddTransCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge,
                                                     QTransitionBlockChunk* transition, bool select,
                                                     QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_record(timeLineWgt)
{
    if (!timeLineWgt || !bridge || !transition)
        return;
    auto* block = dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk());
    // Without a parent block m_own stays empty, so undo and redo do nothing.
    if (!block)
        return;
    m_record.trackRow = m_record.rowOf(block);
    m_own = RNTLTransBridgeRecord::sideOf(transition, block->getBlockStartTime());
    m_select = select;
    QTransitionBlockChunk* partner = bridge->getTransitionNote(transition->getIsHeadTransition());
    auto* partnerBlock = partner ? dynamic_cast<QMediaBlockChunk*>(partner->getParentMediaChunk()) : nullptr;
    // m_partner stays empty when the bridge returns no transition or it has no block.
    if (partnerBlock)
        m_partner = RNTLTransBridgeRecord::sideOf(partner, partnerBlock->getBlockStartTime());
    m_record.copyBridge(bridge);
}

RNTLBridgeAddTransCommand::~RNTLBridgeAddTransCommand() = default;

void RNTLBridgeAddTransCommand::undo()
{
    if (m_timeLineWgt && m_own)
        m_record.removeSide(*m_own, m_partner, m_select, true, true);
}

void RNTLBridgeAddTransCommand::redo()
{
    if (canRedo() && m_timeLineWgt && m_own)
        m_record.addSide(*m_own, m_partner, m_select);
}
