/*
 * Undo and redo of a transition's length: the constructor records, from the live transition, its
 * side, its bridge's check value, the track row, the block start and the old and new lengths;
 * apply finds the transition again through a throwaway RNTLTransBridgeRecord and sets the length
 * with recording off.
 */
#include "timeline/undo/RNTLTrimTransitionCommand.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/RNTLTransBridgeRecord.h"

RNTLTrimTransitionCommand::RNTLTrimTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition,
                                                     qint64 length, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    if (!timeLineWgt || !transition)
        return;
    auto* block = dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk());
    m_head = transition->getIsHeadTransition();
    if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
        m_bridgeCheck = bridge->GetCheck();
    if (block) {
        // The record is built only to reuse rowOf and is dropped at once.
        m_trackRow = RNTLTransBridgeRecord(timeLineWgt).rowOf(block);
        m_blockStart = block->getBlockStartTime();
    }
    m_oldLength = transition->getTransitionDuration();
    m_newLength = length;
    setText(QStringLiteral("Trim Transition Command"));
}

RNTLTrimTransitionCommand::~RNTLTrimTransitionCommand() = default;

// Undo runs without the canRedo check that gates redo.
void RNTLTrimTransitionCommand::undo()
{
    if (m_timeLineWgt)
        apply(true);
}

void RNTLTrimTransitionCommand::redo()
{
    if (canRedo() && m_timeLineWgt)
        apply(false);
}

void RNTLTrimTransitionCommand::apply(bool toOld)
{
    RNTLTransBridgeRecord record(m_timeLineWgt);
    record.trackRow = m_trackRow;
    // By start, not by child index: undo re-adds blocks at the end of the track's children.
    QMediaBlockChunk* block = record.blockAt(m_blockStart);
    QTransitionBlockChunk* transition = block ? block->getTransitionController()->getTransition(m_head) : nullptr;
    if (!transition)
        return;
    // The check is set directly on the bridge before the length change: 2 when m_forceSelect is
    // set, otherwise the value recorded at construction.
    if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
        bridge->SetCheck(m_forceSelect ? 2 : m_bridgeCheck);
    RNTLTransBridgeRecord::RecordingOff off(m_timeLineWgt);
    record.filter()->changeTransitionDurtion(transition, toOld ? m_oldLength : m_newLength);
    // Only undo reselects the bridge through the filter, with check 2.
    if (toOld) {
        if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
            record.filter()->changeTransBirdgeCheck(bridge, 2);
    }
}
