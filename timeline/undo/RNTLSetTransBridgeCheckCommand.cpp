/*
 * Sets a transition bridge's check state through the transition event filter. The bridge is not
 * kept as a pointer: the constructor stores the source row and start time of the block that owns
 * one of the bridge's transition notes, plus a side flag. findBridge goes from that block back to
 * the bridge on each call.
 */
#include "timeline/undo/RNTLSetTransBridgeCheckCommand.h"

#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

RNTLSetTransBridgeCheckCommand::RNTLSetTransBridgeCheckCommand(QRNTimeLineWgt* timeLineWgt,
                                                               QTransitionBridgeChunk* bridge, bool check,
                                                               QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    if (!timeLineWgt || !bridge)
        return;
    QTransitionBlockChunk* transition = bridge->getTransitionNote(true);
    // m_head is true only when getTransitionNote(true) gives nothing and the note from
    // getTransitionNote(false) is used instead.
    m_head = !transition;
    if (!transition)
        transition = bridge->getTransitionNote(false);
    auto* block = transition ? dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()) : nullptr;
    if (!block)
        return;
    m_check = check;
    m_trackRow = RNTLTransBridgeRecord(timeLineWgt).rowOf(block);
    m_blockStart = block->getBlockStartTime();
    setText(QStringLiteral("Set TransBridge Check"));
}

RNTLSetTransBridgeCheckCommand::~RNTLSetTransBridgeCheckCommand() = default;

QTransitionBridgeChunk* RNTLSetTransBridgeCheckCommand::findBridge()
{
    RNTLTransBridgeRecord record(m_timeLineWgt);
    record.trackRow = m_trackRow;
    QMediaBlockChunk* block = record.blockAt(m_blockStart);
    // getTransition(m_head) on the block's transition controller picks the transition whose bridge
    // is returned; a missing block or transition gives null.
    QTransitionBlockChunk* transition = block ? block->getTransitionController()->getTransition(m_head) : nullptr;
    return transition ? transition->getBridgeObject() : nullptr;
}

void RNTLSetTransBridgeCheckCommand::undo()
{
    if (!m_timeLineWgt)
        return;
    // Undo sets the opposite of m_check without clearing other selection: with check true, redo
    // sets 2 and undo sets 0.
    if (QTransitionBridgeChunk* bridge = findBridge())
        RNTLTransBridgeRecord(m_timeLineWgt).filter()->changeTransBirdgeCheck(bridge, m_check ? 0 : 2);
}

void RNTLSetTransBridgeCheckCommand::redo()
{
    if (!canRedo() || !m_timeLineWgt)
        return;
    QTransitionBridgeChunk* bridge = findBridge();
    if (!bridge)
        return;
    RNTLTransBridgeRecord record(m_timeLineWgt);
    // Redo clears selection through deselectAll before checking the bridge; undo does not.
    record.deselectAll();
    record.filter()->changeTransBirdgeCheck(bridge, m_check ? 2 : 0);
}
