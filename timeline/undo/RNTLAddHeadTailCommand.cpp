/*
 * Records a head/tail effect added to a block. The constructor keeps the block's track row and
 * start and a copy of the effect, with the variant the head/tail manager filled in. Undo finds the
 * block's effect controller by row and start and removes its head or tail effect through the event
 * filter. Redo builds a new effect from the copy and adds it through the same filter. Both steps
 * run under a RecordingPause on the timeline.
 */
#include "timeline/undo/RNTLAddHeadTailCommand.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QVariant>

RNTLAddHeadTailCommand::RNTLAddHeadTailCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect,
                                               QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    // Only an effect whose parent is a media block is recorded; otherwise m_copy stays null and
    // undo and redo do nothing.
    auto* block = effect ? dynamic_cast<QMediaBlockChunk*>(effect->getParentMediaChunk()) : nullptr;
    if (!block)
        return;
    m_trackRow = sourceRowOf(timeLineWgt, block);
    m_blockStart = block->getBlockStartTime();
    // The value starts as the effect's own variant; when a manager exists it goes through
    // copyEffectChunkData, and whatever it then holds becomes the copy's variant.
    QVariant value = effect->getVariant();
    QTLHeadTailManager* manager = timeLineWgt && timeLineWgt->trackViewView()
        ? timeLineWgt->trackViewView()->headTailManager()
        : nullptr;
    if (manager)
        manager->copyEffectChunkData(effect, value);
    // Without a manager a plain effect is made, so a copy exists even when the track view is not
    // there.
    m_copy = manager ? manager->createHeadTailChunk() : new QEffectHeadTailChunk;
    m_copy->copyHeadTailData(*effect);
    m_copy->setVariant(value);
    m_copy->SetCheck(effect->GetCheck());
    setText(QStringLiteral("add HeadTail"));
}

RNTLAddHeadTailCommand::~RNTLAddHeadTailCommand() { delete m_copy; }

void RNTLAddHeadTailCommand::undo()
{
    // Both directions return at once while canRedo is false or no copy was made.
    if (!canRedo() || !m_copy)
        return;
    takeOut();
}

void RNTLAddHeadTailCommand::redo()
{
    if (!canRedo() || !m_copy)
        return;
    putBack();
}

void RNTLAddHeadTailCommand::takeOut()
{
    QEffectController* effects = headTailControllerAt(m_trackRow, m_blockStart);
    // The copy's head-or-tail flag picks which of the block's two effects is removed; the live
    // effect found here need not be the object that was recorded.
    QEffectHeadTailChunk* effect = effects ? effects->getHeadTail(m_copy->getIsHeadHeadTail()) : nullptr;
    QTLHeadTailEventFilter* filter = headTailFilter();
    if (!effect || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    filter->removeHeadTailChunk(effect, true);
}

void RNTLAddHeadTailCommand::putBack()
{
    QEffectController* effects = headTailControllerAt(m_trackRow, m_blockStart);
    QTLHeadTailEventFilter* filter = headTailFilter();
    if (!effects || !filter || !filter->headTailManager())
        return;
    QEffectHeadTailChunk* effect = filter->headTailManager()->createHeadTailChunk();
    effect->copyHeadTailData(*m_copy);
    RecordingPause pause(m_timeLineWgt);
    // An effect the filter refuses is deleted here; an accepted one is not.
    if (!filter->addHeadTailRefresh(effects->getMediaChunk(), effect, true)) {
        delete effect;
        return;
    }
    // With check state 2 the other blocks' and transitions' check state is reset first, and then
    // the restored effect takes the copy's check state.
    if (m_copy->GetCheck() == 2)
        m_timeLineWgt->trackViewView()->resetOtherMediaCheckState(
            QFlags<QTrackView::mediaTypeCheckMutex>(QTrackView::MediaCheckBlock | QTrackView::MediaCheckTransition));
    filter->changeHeadTailCheck(effect, m_copy->GetCheck());
}
