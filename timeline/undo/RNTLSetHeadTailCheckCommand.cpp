/*
 * Sets a head or tail effect's check state and back. The block is kept as its source track row and
 * start time and looked up on each call, so the same object need not still exist. apply clears
 * every media check state, then gives the effect 2 for checked or 0.
 */
#include "timeline/undo/RNTLSetHeadTailCheckCommand.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLSetHeadTailCheckCommand::RNTLSetHeadTailCheckCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect,
                                                         bool check, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    auto* block = effect ? dynamic_cast<QMediaBlockChunk*>(effect->getParentMediaChunk()) : nullptr;
    if (!timeLineWgt || !block)
        return;
    m_trackRow = sourceRowOf(timeLineWgt, block);
    m_blockStart = block->getBlockStartTime();
    m_check = check;
    m_head = effect->getIsHeadHeadTail();
    setText(QStringLiteral("Set HeadTail CheckState"));
}

RNTLSetHeadTailCheckCommand::~RNTLSetHeadTailCheckCommand() = default;

// Undo applies the opposite of m_check, not a recorded earlier state: with check true, redo sets 2
// and undo sets 0.
void RNTLSetHeadTailCheckCommand::undo() { apply(!m_check); }

void RNTLSetHeadTailCheckCommand::redo()
{
    if (!canRedo())
        return;
    apply(m_check);
}

void RNTLSetHeadTailCheckCommand::apply(bool check)
{
    if (!m_timeLineWgt)
        return;
    // headTailControllerAt finds the block's effect controller by row and start, and m_head picks
    // the head or tail effect from it.
    QEffectController* effects = headTailControllerAt(m_trackRow, m_blockStart);
    QEffectHeadTailChunk* effect = effects ? effects->getHeadTail(m_head) : nullptr;
    QTLHeadTailEventFilter* filter = headTailFilter();
    if (!effect || !filter)
        return;
    m_timeLineWgt->trackViewView()->resetAllMediaCheckState();
    filter->changeHeadTailCheck(effect, check ? 2 : 0);
}
