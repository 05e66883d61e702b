/*
 * Records the resizing of head/tail effects during one press as a single undo step that later
 * steps merge into. For each effect, the constructor stores its check state, its side, its block's
 * track source row and times, and its length at the press and now. Undo and redo both run apply.
 * Apply finds each effect again through its block's row and start time, then gives it the press
 * length or the latest length. Commands with the same merge id and type replace the stored items,
 * so the whole press collapses into this command.
 */
#include "timeline/undo/RNTLHeadTailMoveCommand.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <utility>

RNTLHeadTailMoveCommand::RNTLHeadTailMoveCommand(QRNTimeLineWgt* timeLineWgt,
                                                 const std::vector<QEffectHeadTailChunk*>& effects,
                                                 unsigned int mergeId, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    if (!timeLineWgt)
        return;
    // QUndoStack compares this id before calling mergeWith. A command made without a timeline
    // keeps -1, which QUndoStack treats as never merging.
    m_mergeId = static_cast<int>(mergeId);
    for (QEffectHeadTailChunk* effect : effects) {
        // An effect is kept only if its parent is a media block, since that block is how the
        // effect is found again.
        auto* block = dynamic_cast<QMediaBlockChunk*>(effect->getParentMediaChunk());
        if (!block)
            continue;
        Item item;
        item.check = effect->GetCheck();
        item.head = effect->getIsHeadHeadTail();
        item.trackRow = sourceRowOf(timeLineWgt, block);
        item.blockTimes = block->getCurrtTimeInfo();
        item.pressLength = effect->getPressDurationTime();
        item.length = effect->getEffectDuration();
        m_items.push_back(item);
    }
    setMergeWithType(QStringLiteral("HeadTailType"));
    setText(QStringLiteral("operate HeadTail MoveCommands "));
}

RNTLHeadTailMoveCommand::~RNTLHeadTailMoveCommand() = default;

void RNTLHeadTailMoveCommand::undo()
{
    if (!m_timeLineWgt)
        return;
    PrintCommands(QStringLiteral("RNTLHeadTailMoveCommand->undo-------------->"));
    apply(true);
    // This command's effects return to their press lengths first, then its children are undone.
    // Redo runs the same steps in the opposite order.
    QUndoCommand::undo();
}

void RNTLHeadTailMoveCommand::redo()
{
    if (!m_timeLineWgt || !canRedo())
        return;
    PrintCommands(QStringLiteral("RNTLHeadTailMoveCommand->redo-------------->"));
    QUndoCommand::redo();
    apply(false);
}

void RNTLHeadTailMoveCommand::apply(bool pressLengths)
{
    QTLHeadTailEventFilter* filter = headTailFilter();
    if (!filter)
        return;
    // The track view resets the check states of the three flagged media kinds before the recorded
    // checks are given back below.
    m_timeLineWgt->trackViewView()->resetOtherMediaCheckState(QFlags<QTrackView::mediaTypeCheckMutex>(
        QTrackView::MediaCheckBlock | QTrackView::MediaCheckHeadTail | QTrackView::MediaCheckTransition));
    RecordingPause pause(m_timeLineWgt);
    // Every effect is found before any changes: one whose block moved is skipped, the rest
    // still come back.
    std::vector<std::pair<QEffectHeadTailChunk*, const Item*>> found;
    for (const Item& item : m_items) {
        // The block is looked up by the start it had when the command was made. An effect whose
        // block has moved since is not found, and it is left out of the changes.
        QEffectController* effects = headTailControllerAt(item.trackRow, item.blockTimes.startTime);
        if (QEffectHeadTailChunk* effect = effects ? effects->getHeadTail(item.head) : nullptr)
            found.emplace_back(effect, &item);
    }
    for (const auto& [effect, item] : found) {
        effect->SetCheck(item->check);
        // On undo (pressLengths true) each effect gets its length at the press. On redo it gets
        // the length from when the command was made or last merged.
        filter->changeHeadTailDurtion(effect, pressLengths ? item->pressLength : item->length);
    }
}

int RNTLHeadTailMoveCommand::id() const { return m_mergeId; }

bool RNTLHeadTailMoveCommand::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id())
        return false;
    auto* newer = dynamic_cast<const RNTLHeadTailMoveCommand*>(other);
    if (!newer || newer->mergeWithType() != mergeWithType())
        return false;
    // The newer command came from the same press, so its items hold the same press lengths and
    // newer current lengths. Copying them whole keeps undo returning to the press.
    if (newer != this)
        m_items = newer->m_items;
    return true;
}
