/*
 * Records a transition before it leaves its bridge: its block's track row and side and, when it
 * has a bridge, the partner's side and a bridge copy. Undo adds the side back; each redo after the
 * first removes it with both trailing flags false, unlike the add command's undo.
 */
#include "timeline/undo/RNTLBridgeRemoveTransCommand.h"

#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"

RNTLBridgeRemoveTransCommand::RNTLBridgeRemoveTransCommand(QRNTimeLineWgt* timeLineWgt,
                                                           QTransitionBlockChunk* transition, bool select,
                                                           QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_record(timeLineWgt)
{
    if (!timeLineWgt || !transition)
        return;
    auto* block = dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk());
    QTransitionBridgeChunk* bridge = transition->getBridgeObject();
    // Without a parent block m_own stays empty and the command does nothing.
    if (!block)
        return;
    m_record.trackRow = m_record.rowOf(block);
    m_own = RNTLTransBridgeRecord::sideOf(transition, block->getBlockStartTime());
    m_select = select;
    // A transition with no bridge still records its own side, so undo can add it back without
    // partner or copy.
    if (!bridge)
        return;
    QTransitionBlockChunk* partner = bridge->getTransitionNote(transition->getIsHeadTransition());
    auto* partnerBlock = partner ? dynamic_cast<QMediaBlockChunk*>(partner->getParentMediaChunk()) : nullptr;
    if (partnerBlock)
        m_partner = RNTLTransBridgeRecord::sideOf(partner, partnerBlock->getBlockStartTime());
    m_record.copyBridge(bridge);
}

RNTLBridgeRemoveTransCommand::~RNTLBridgeRemoveTransCommand() = default;

void RNTLBridgeRemoveTransCommand::undo()
{
    if (m_timeLineWgt && m_own)
        m_record.addSide(*m_own, m_partner, m_select);
}

void RNTLBridgeRemoveTransCommand::redo()
{
    if (canRedo() && m_timeLineWgt && m_own)
        m_record.removeSide(*m_own, m_partner, m_select, false, false);
}
