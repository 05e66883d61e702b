/*
 * Records a transition bridge as plain values (the track row, each side's block start, length and
 * bridge duration, and an owned copy of the bridge) and replays it: removing or rebuilding the
 * whole bridge, or adding or dropping one side while the partner stays. Every replay step finds
 * blocks again by start time on the track at the recorded row, so the record outlives blocks being
 * deleted and made again. The filter calls of each step run inside RecordingOff, which switches
 * the undo manager off and restores its earlier flag at scope end. The steps read the row, sides
 * and copy filled in by recordBridge or the caller, and do nothing without a copy.
 */
#include "timeline/undo/RNTLTransBridgeRecord.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QVariant>

namespace {
// The block that owns a transition; null when the transition or a media-block parent is missing.
QMediaBlockChunk* blockOf(QTransitionBlockChunk* transition)
{
    return transition ? dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()) : nullptr;
}

// The block's transition on the side, when the block still takes transitions.
QTransitionBlockChunk* transitionOf(QMediaBlockChunk* block, bool head)
{
    if (!block)
        return nullptr;
    QTLTransitionController* controller = block->getTransitionController();
    if (!controller || !controller->isSupportTransition())
        return nullptr;
    return controller->getTransition(head);
}
}

// Saves the manager's current flag rather than assuming true, so nested scopes end as they began:
// outer saves true, inner saves false, inner restores false, outer restores true.
RNTLTransBridgeRecord::RecordingOff::RecordingOff(QRNTimeLineWgt* timeLineWgt)
    : m_timeLineWgt(timeLineWgt)
{
    if (QRNTLUndoManager* undo = m_timeLineWgt ? m_timeLineWgt->undoManager() : nullptr) {
        m_saved = undo->getUndoEable();
        undo->setUndoEnable(false);
    }
}

RNTLTransBridgeRecord::RecordingOff::~RecordingOff()
{
    if (QRNTLUndoManager* undo = m_timeLineWgt ? m_timeLineWgt->undoManager() : nullptr)
        undo->setUndoEnable(m_saved);
}

RNTLTransBridgeRecord::RNTLTransBridgeRecord(QRNTimeLineWgt* timeLineWgt)
    : m_timeLineWgt(timeLineWgt)
{
}

RNTLTransBridgeRecord::~RNTLTransBridgeRecord() = default;

// Only values are copied, so the Side stays usable after the transition is deleted; the caller
// passes the block start because recordBridge may shift it.
RNTLTransBridgeRecord::Side RNTLTransBridgeRecord::sideOf(QTransitionBlockChunk* transition, qint64 blockStart)
{
    Side side;
    side.head = transition->getIsHeadTransition();
    side.blockStart = blockStart;
    side.length = transition->getTransitionDuration();
    side.bridgeDuration = transition->getBridgeDuration();
    return side;
}

int RNTLTransBridgeRecord::rowOf(QMediaBlockChunk* block)
{
    auto* blockTrack = block ? dynamic_cast<QTrackItemChunk*>(block->getParent()) : nullptr;
    if (!blockTrack || !m_timeLineWgt)
        return -1;
    // The index is in the track manager's own order; track() maps it back through
    // sourceToSortIndex.
    return m_timeLineWgt->trackManager(false)->indexOf(blockTrack);
}

void RNTLTransBridgeRecord::copyBridge(QTransitionBridgeChunk* bridge)
{
    // The variant is read before the host is signalled and that same variable is set on the copy
    // at the end; the copy also takes the bridge's check value.
    QVariant value = bridge->getVariant();
    if (QTLTransitionManager* transitions = manager())
        emit transitions->emitTransitionBridgeCopyData(bridge, value);
    m_copy.reset(new QTransitionBridgeChunk);
    m_copy->copyTranstionBridgeData(*bridge, true);
    m_copy->SetCheck(bridge->GetCheck());
    m_copy->setVariant(value);
}

bool RNTLTransBridgeRecord::recordBridge(QTransitionBridgeChunk* bridge, bool disconnect)
{
    // Note true gives the tail transition and false the head; the row comes from the tail's block,
    // else the head's, and with neither block nothing is recorded and false is returned.
    QTransitionBlockChunk* tail = bridge->getTransitionNote(true);
    QTransitionBlockChunk* head = bridge->getTransitionNote(false);
    QMediaBlockChunk* rowBlock = tail ? blockOf(tail) : blockOf(head);
    if (!rowBlock)
        return false;
    trackRow = rowOf(rowBlock);
    // With disconnect, a side fixed to another block is detached and recorded at the touching
    // point: a head side fixed to a block at 1000 lasting 500 records 1500; a tail side of own
    // length 300 fixed to a block at 1000 records 700.
    const auto startOf = [disconnect](QTransitionBlockChunk* transition, QMediaBlockChunk* own) {
        QTLMediaChunk* fixed = transition->getFixdMediaParent();
        if (!disconnect || !fixed || fixed == own)
            return own->getBlockStartTime();
        transition->setFixedMediaParent(nullptr);
        // Where the moved block touched the block that stayed.
        if (transition->getIsHeadTransition())
            return fixed->getBlockStartTime() + fixed->getBlockDuration();
        return fixed->getBlockStartTime() - own->getBlockDuration();
    };
    if (QMediaBlockChunk* block = blockOf(tail))
        tailSide = sideOf(tail, startOf(tail, block));
    if (QMediaBlockChunk* block = blockOf(head))
        headSide = sideOf(head, startOf(head, block));
    copyBridge(bridge);
    return true;
}

void RNTLTransBridgeRecord::removeBridge()
{
    if (!m_copy || (!tailSide && !headSide))
        return;
    // The tail record is preferred; one side is enough to reach the bridge.
    const Side& side = tailSide ? *tailSide : *headSide;
    QMediaBlockChunk* block = blockAt(side.blockStart);
    if (!block)
        return;
    QTransitionBlockChunk* transition = block->getTransitionController()->getTransition(side.head);
    if (!transition)
        return;
    RecordingOff off(m_timeLineWgt);
    if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
        filter()->removeTransBirdgeRefresh(bridge, true);
}

void RNTLTransBridgeRecord::rebuildBridge()
{
    QTLTransitionManager* transitions = manager();
    if (!m_copy || (!tailSide && !headSide) || !transitions)
        return;
    // Each recorded side gets a new transition on the block now at its start; a side whose block
    // is gone gives null.
    QTransitionBridgeChunk* bridge = transitions->createTransBridge();
    const auto add = [&](const std::optional<Side>& side) -> QTransitionBlockChunk* {
        if (!side)
            return nullptr;
        return transitions->addTransitionToMedia(blockAt(side->blockStart), side->length, side->bridgeDuration,
                                                 side->head);
    };
    QTransitionBlockChunk* tail = add(tailSide);
    QTransitionBlockChunk* head = add(headSide);
    if (!tail && !head) {
        // No block is left where the bridge was: nothing to join.
        delete bridge;
        return;
    }
    transitions->createBridgeTrans(bridge, tail);
    transitions->createBridgeTrans(bridge, head);
    bridge->copyTranstionBridgeData(*m_copy, false);
    RecordingOff off(m_timeLineWgt);
    filter()->addTransBirdgeRefresh(bridge, false);
    // 2 is the check value this file passes for selected (select ? 2 : 0); when the copy was
    // selected, everything else is unselected first so the rebuilt bridge is the one left
    // selected.
    if (m_copy->GetCheck() == 2)
        deselectAll();
    filter()->changeTransBirdgeCheck(bridge, m_copy->GetCheck());
}

void RNTLTransBridgeRecord::addSide(const Side& own, const std::optional<Side>& partner, bool select)
{
    QTLTransitionManager* transitions = manager();
    if (!m_copy || !transitions)
        return;
    QTransitionBlockChunk* transition =
        transitions->addTransitionToMedia(blockAt(own.blockStart), own.length, own.bridgeDuration, own.head);
    if (!transition)
        return;
    QTransitionBridgeChunk* bridge = nullptr;
    // A partner whose block still has a transition with a bridge is joined; otherwise a new bridge
    // is made from the copy's data and this transition joins that.
    if (partner) {
        if (QTransitionBlockChunk* other = transitionOf(blockAt(partner->blockStart), partner->head))
            bridge = other->getBridgeObject();
    }
    RecordingOff off(m_timeLineWgt);
    if (!bridge) {
        bridge = transitions->createTransBridge();
        transitions->createBridgeTrans(bridge, transition);
        bridge->copyTranstionBridgeData(*m_copy, false);
        filter()->addTransBirdgeRefresh(bridge, false);
    }
    filter()->addTransitionToBridge(bridge, transition);
    if (select)
        deselectAll();
    filter()->changeTransBirdgeCheck(bridge, select ? 2 : 0);
}

void RNTLTransBridgeRecord::removeSide(const Side& own, const std::optional<Side>& partner, bool select,
                                        bool restorePartner, bool repaint)
{
    if (!m_copy)
        return;
    // Three cases follow: with a recorded partner and a live bridge only this transition leaves
    // and the partner may get its recorded length back; a bridge without partner is removed whole
    // and is not reselected; a lone transition is removed by itself.
    QTransitionBlockChunk* transition = transitionOf(blockAt(own.blockStart), own.head);
    if (!transition)
        return;
    QTransitionBridgeChunk* bridge = transition->getBridgeObject();
    RecordingOff off(m_timeLineWgt);
    if (partner && bridge) {
        filter()->removeTransitionChunk(transition, false);
        if (restorePartner) {
            // The note flag is the inverse of the side flag, matching recordBridge where note true
            // is the tail.
            if (QTransitionBlockChunk* other = bridge->getTransitionNote(!partner->head))
                filter()->changeTransitionDurtion(other, partner->length);
        }
    } else if (bridge) {
        filter()->removeTransBirdgeRefresh(bridge, true);
        bridge = nullptr;
    } else {
        filter()->removeTransitionChunk(transition, true);
    }
    if (select)
        deselectAll();
    if (bridge)
        filter()->changeTransBirdgeCheck(bridge, select ? 2 : 0);
    if (repaint)
        m_timeLineWgt->trackViewView()->update();
}

QTrackItemChunk* RNTLTransBridgeRecord::track()
{
    if (!m_timeLineWgt)
        return nullptr;
    // trackRow is in the track manager's order; sourceToSortIndex turns it into the shown position
    // the widget indexes by.
    return m_timeLineWgt->trackItemChunkAt(m_timeLineWgt->sourceToSortIndex(trackRow));
}

QMediaBlockChunk* RNTLTransBridgeRecord::blockAt(qint64 start)
{
    QTrackItemChunk* blockTrack = track();
    if (!blockTrack)
        return nullptr;
    // Linear scan of the track's children: the first block whose play start equals the start wins,
    // and no match gives null.
    for (QTreeNode* child : blockTrack->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
        if (block && block->getPlayStartTime() == start)
            return block;
    }
    return nullptr;
}

QTLTransitionEventFilter* RNTLTransBridgeRecord::filter()
{
    return m_timeLineWgt ? m_timeLineWgt->trackViewView()->transitionFilter() : nullptr;
}

QTLTransitionManager* RNTLTransBridgeRecord::manager()
{
    return m_timeLineWgt ? m_timeLineWgt->trackViewView()->transitionManager() : nullptr;
}

// Clears selection both in the track view and in the transition filter.
void RNTLTransBridgeRecord::deselectAll()
{
    m_timeLineWgt->trackViewView()->deSelectAllBlock();
    filter()->deSelectAllBlock();
}
