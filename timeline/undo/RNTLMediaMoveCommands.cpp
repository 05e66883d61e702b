/*
 * Records the moving or trimming of a group of blocks during one press as a single undo step that
 * later steps merge into. For each block, the constructor stores its check state, plus its track's
 * source row and times both at the press start and now. Undo and redo both run replay. Replay
 * first looks up every block by its row and times on the side being left. It then moves blocks
 * whose rows differ and refreshes their times to the other side. Merging takes the newer command's
 * items, which keep the same press values.
 */
#include "timeline/undo/RNTLMediaMoveCommands.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

namespace {
const QString kMergeType = QStringLiteral("MediaType");
}

RNTLMediaMoveCommands::RNTLMediaMoveCommands(QRNTimeLineWgt* timeLineWgt,
                                             const std::vector<QMediaBlockChunk*>& blocks, int operation,
                                             unsigned int mergeId, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
{
    if (!timeLineWgt)
        return;
    m_mergeId = mergeId;
    m_operation = operation;
    m_items.reserve(blocks.size());
    for (QMediaBlockChunk* block : blocks) {
        if (!block)
            continue;
        RNTLMediaMoveItem item;
        item.checkState = block->GetCheck();
        // The block stores its press row as a sorted index. Converting it to a source row makes it
        // comparable with the rows from sourceRowOf.
        item.pressRow = timeLineWgt->sortToSourceIndex(block->getPressUndoRow());
        item.pressTimes = block->getPressUndoValue();
        item.currentRow = sourceRowOf(timeLineWgt, block);
        item.currentTimes = block->getCurrtTimeInfo();
        m_items.push_back(item);
    }
    setMergeWithType(kMergeType);
    setText(QStringLiteral("operate Media MoveCommands :%1").arg(operation));
}

RNTLMediaMoveCommands::~RNTLMediaMoveCommands() = default;

void RNTLMediaMoveCommands::undo()
{
    PrintCommands(QStringLiteral("RNTLMediaMoveCommands->undo-------------->"));
    if (!m_timeLineWgt)
        return;
    replay(true);
    // This command's blocks go back first, then its children are undone. Redo runs the same steps
    // in the opposite order.
    QUndoCommand::undo();
}

void RNTLMediaMoveCommands::redo()
{
    if (!m_timeLineWgt || !canRedo())
        return;
    PrintCommands(QStringLiteral("RNTLMediaMoveCommands->redo-------------->"));
    QUndoCommand::redo();
    replay(false);
}

// Without a timeline the id is -1, which QUndoStack never merges.
int RNTLMediaMoveCommands::id() const { return m_timeLineWgt ? static_cast<int>(m_mergeId) : -1; }

bool RNTLMediaMoveCommands::mergeWith(const QUndoCommand* other)
{
    auto* newer = dynamic_cast<const RNTLMediaMoveCommands*>(other);
    if (!newer || newer->id() != id() || newer->mergeWithType() != mergeWithType())
        return false;
    if (newer != this)
        m_items = newer->m_items;
    return true;
}

void RNTLMediaMoveCommands::replay(bool toPress)
{
    QTrackManager* manager = m_timeLineWgt->trackManager(false);
    // Everything is deselected first, so after the replay only the recorded check states show.
    deselectAll(m_timeLineWgt);

    std::vector<QMediaBlockChunk*> found;
    found.reserve(m_items.size());
    for (const RNTLMediaMoveItem& item : m_items) {
        const int row = toPress ? item.currentRow : item.pressRow;
        const RNTLMediaTimeInfo& times = toPress ? item.currentTimes : item.pressTimes;
        QMediaBlockChunk* block = findBlock(trackAtRow(m_timeLineWgt, row), times.startTime, times.duration, found);
        if (!block)
            PrintCommands(QStringLiteral("RNTLMediaMoveCommands: a moved block is gone, row %1 start %2")
                              .arg(row)
                              .arg(times.startTime));
        // A missing block still gets a null entry, so found stays index-aligned with m_items for
        // the second loop.
        found.push_back(block);
    }

    for (size_t i = 0; i < m_items.size(); ++i) {
        QMediaBlockChunk* block = found[i];
        if (!block)
            continue;
        const RNTLMediaMoveItem& item = m_items[i];
        const int fromRow = toPress ? item.currentRow : item.pressRow;
        const int toRow = toPress ? item.pressRow : item.currentRow;
        // A block moves to another track only if its row differs and the target track exists.
        // Otherwise it stays where it is and only gets its times.
        if (fromRow != toRow) {
            if (QTrackItemChunk* target = trackAtRow(m_timeLineWgt, toRow)) {
                manager->removeBlockChunk(static_cast<QTrackItemChunk*>(block->getParent()), block, false);
                manager->addTrackBlockChunk(target, block);
            }
        }
        block->SetCheck(item.checkState);
        RNTLMediaTimeInfo times = toPress ? item.pressTimes : item.currentTimes;
        // The times are copied into a local because refreshMediaTimeInfo takes a non-const pointer
        // and the item is const.
        m_timeLineWgt->trackViewView()->refreshMediaTimeInfo(&times, block, m_operation);
    }
    // The check-state change is announced once, after all blocks are done.
    manager->checkStateChanged();
}
