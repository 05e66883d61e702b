/*
 * Handles drags of head/tail effects over the track view, their drop onto the head or tail half of
 * a block, and the edits the head/tail commands replay. A single preview effect is made on first
 * use and reused. On drag enter the host describes it through emitDragAddHeadTail, each drag move
 * shows it on the block under the cursor, and a drop copies it into a new effect. detachPreview
 * runs before each move and reset, so no effect controller keeps pointing at the preview. The
 * owned manager does the adding and deleting and records undo. The view's resize signals can hide
 * effect painting while a block is resized.
 */
#include "timeline/effects/QTLHeadTailEventFilter.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailDelegate.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetHeadTailCheckCommand.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"

#include "widgets/views/QBaseDetailsModel.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>
#include <vector>

struct QTLHeadTailEventFilter::Private
{
    // Deleted in the destructor; if no other manager is current, this one also becomes the global
    // current manager.
    QTLHeadTailManager* manager = new QTLHeadTailManager;
    bool dragging = false;
    // The duration the host gave on drag enter; zero means no usable drag, and then move and drop
    // decline.
    qint64 dragDuration = 0;
    // Made lazily by dragHeadTailChunk and kept across drags.
    QEffectHeadTailChunk* preview = nullptr;
    // Read by mediaOperateStart and mediaOperateEnd to decide whether effect painting is hidden
    // during a resize.
    bool hideWhileOperating = false;
    // Read by getIsChangeRatioFollowParent and mediaOperatedTrimChange.
    bool ratioMode = false;
};

QTLHeadTailEventFilter::QTLHeadTailEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    InstallEventFilter();
    // dragEnterEvent takes only drags whose mime data carries this format.
    setDragAcceptFormat(QStringLiteral("media/x-timeLine-headTail"));
    if (QTrackView* view = this->trackView()) {
        // The view's resize start and end drive the hiding of effect painting.
        connect(view, &QTrackView::emitStartResize, this, &QTLHeadTailEventFilter::mediaOperateStart);
        connect(view, &QTrackView::emitEndResize, this, &QTLHeadTailEventFilter::mediaOperateEnd);
    }
}

QTLHeadTailEventFilter::~QTLHeadTailEventFilter()
{
    // The blocks may be gone already: the preview is not taken off them.
    delete d->preview;
    delete d->manager;
    delete d;
}


QTLHeadTailManager* QTLHeadTailEventFilter::headTailManager() { return d->manager; }

// Walks from the view to the track delegate to the block delegate; any missing link gives null,
// which every caller checks.
QTLHeadTailDelegate* QTLHeadTailEventFilter::headTailDelegate()
{
    QTrackView* view = trackView();
    if (!view || !view->trackDelegate() || !view->trackDelegate()->trackBlockDelegate())
        return nullptr;
    return view->trackDelegate()->trackBlockDelegate()->headTailDelegate();
}

QEffectHeadTailChunk* QTLHeadTailEventFilter::dragHeadTailChunk()
{
    if (!d->preview) {
        // The preview carries the temp-drag flag; dropHeadTailChange clears that flag on the copy
        // it hands to a block.
        d->preview = new QEffectHeadTailChunk;
        d->preview->resetHeadTail();
        d->preview->setIsTempDrag(true);
    }
    return d->preview;
}

void QTLHeadTailEventFilter::repaint()
{
    if (QTrackView* view = trackView())
        view->viewport()->update();
}

void QTLHeadTailEventFilter::detachPreview()
{
    if (!d->preview)
        return;
    // The preview may be shown at either end, so both the tail and head drag slots of its block
    // are cleared before the block link is dropped.
    auto* block = dynamic_cast<QMediaBlockChunk*>(d->preview->getParentMediaChunk());
    if (QEffectController* effects = block ? block->getEffectController() : nullptr) {
        effects->setDragHeadTailChunk(nullptr, false);
        effects->setDragHeadTailChunk(nullptr, true);
    }
    d->preview->setParentMediaChunk(nullptr);
}

void QTLHeadTailEventFilter::deleteSelectHeadTailChunk()
{
    // With nothing selected, no track change is flagged and no undo bracket is opened.
    if (!d->manager || d->manager->getHeadTailSelectCount() < 1)
        return;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    {
        // The inner scope closes the bracket before the repaint, so every removal the manager
        // records falls inside it.
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("delete All Select HeadTail"));
        d->manager->deleteSelectTransChunk();
    }
    repaint();
}

void QTLHeadTailEventFilter::resetHeadTailCheckState()
{
    QTrackView* view = trackView();
    QTrackManager* tracks = view ? view->trackManager() : nullptr;
    if (!tracks)
        return;
    // Comparing counts before and after unchecking means the selection signal fires only when
    // something was checked. For example, 2 checked effects before and 0 after fire it, while 0
    // and 0 do not.
    const int before = d->manager->getHeadTailSelectCount();
    tracks->setEffectBlockCheck(false);
    if (d->manager->getHeadTailSelectCount() != before)
        d->manager->headTailCheckStateChanged();
}

void QTLHeadTailEventFilter::setMediaOperateHide(bool hide) { d->hideWhileOperating = hide; }
void QTLHeadTailEventFilter::setMediaOperateChangeRatio(bool follow) { d->ratioMode = follow; }
bool QTLHeadTailEventFilter::getMediaOperateChangeRatio() { return d->ratioMode; }

bool QTLHeadTailEventFilter::getIsChangeRatioFollowParent(QMediaBlockChunk* block)
{
    // Following by ratio needs both the mode on and at least one effect on the block.
    if (!block || !d->ratioMode)
        return false;
    QEffectController* effects = block->getEffectController();
    return effects && !effects->isEmpty();
}

bool QTLHeadTailEventFilter::addHeadTailRefresh(QMediaBlockChunk* block, QEffectHeadTailChunk* effect, bool notify)
{
    // The manager refuses blocks without head/tail support; then nothing is repainted or
    // announced.
    if (!effect || !d->manager->addHeadTail(block, effect))
        return false;
    repaint();
    if (notify)
        d->manager->headTailCheckStateChanged();
    return true;
}

void QTLHeadTailEventFilter::removeHeadTailChunk(QEffectHeadTailChunk* effect, bool notify)
{
    if (!effect)
        return;
    d->manager->deleteHeadTail(effect);
    repaint();
    if (notify)
        d->manager->headTailCheckStateChanged();
}

bool QTLHeadTailEventFilter::changeHeadTailCheck(QEffectHeadTailChunk* effect, int state)
{
    if (!effect)
        return false;
    // Unlike add and remove, a check change always announces the selection change.
    effect->SetCheck(state);
    d->manager->headTailCheckStateChanged();
    repaint();
    return true;
}

bool QTLHeadTailEventFilter::changeHeadTailDurtion(QEffectHeadTailChunk* effect, qint64 duration)
{
    if (!effect)
        return false;
    d->manager->changeHeadTailDuration(effect, duration);
    // After the new length is set, the effect is re-synced the same way a trim without ratio mode
    // does.
    effect->syncHeadTailTimeToRatio();
    repaint();
    return true;
}

bool QTLHeadTailEventFilter::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(dragAcceptFormat()))
        return false;
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    // The preview is taken off any block a previous drag left it on and is cleared, so a stale
    // duration cannot pass the zero test below.
    detachPreview();
    preview->resetHeadTail();
    // The zero test right after this emit relies on the receiver filling in the preview's kind and
    // duration during the emit.
    emit emitDragAddHeadTail(const_cast<QMimeData*>(event->mimeData()));
    // A zero duration means the host described no effect, and the drag is declined.
    if (preview->getBlockDuration() == 0)
        return false;
    // The host's length is kept because each move may cut the preview down to fit a block.
    d->dragDuration = preview->getBlockDuration();
    if (QTLHeadTailDelegate* painter = headTailDelegate())
        painter->setShowAcceptDraw(QFlags<blockMediaType>(preview->getMediaType()));
    repaint();
    d->dragging = true;
    if (QTrackView* view = trackView())
        emit view->emitDragEnter();
    event->accept();
    return true;
}

bool QTLHeadTailEventFilter::dragMoveEvent(QDragMoveEvent* event)
{
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    if (!d->dragging || d->dragDuration == 0)
        return false;
    // Each move fits the host's length afresh: the last block may have cut it to its room.
    preview->setBlockDuration(d->dragDuration);
    // The preview leaves its last block before it is placed again, so at most one block shows it.
    detachPreview();
    const QPoint pos = event->pos();
    // When no track has a block of the preview's kind, the move is ignored but still reported as
    // handled.
    if (fineAcceptHeadTail(pos, QFlags<blockMediaType>(preview->getMediaType())) < 0) {
        event->ignore();
    } else {
        // The move is accepted whether or not a block under the cursor takes the preview;
        // placement only decides where it is shown.
        dragHeadTailToTrack(pos);
        event->accept();
    }
    return true;
}

bool QTLHeadTailEventFilter::dragLeaveEvent(QDragLeaveEvent* event)
{
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    // A leave with no accepted enter before it is not handled.
    if (!d->dragging)
        return false;
    if (QTrackView* view = trackView())
        emit view->emitDragLeave();
    if (QTLHeadTailDelegate* painter = headTailDelegate())
        painter->setShowAcceptDraw(QFlags<blockMediaType>());
    d->dragging = false;
    repaint();
    event->accept();
    // Detaching, emptying and zeroing the kept length make a later move or drop without a fresh
    // enter decline.
    detachPreview();
    preview->resetHeadTail();
    d->dragDuration = 0;
    return true;
}

bool QTLHeadTailEventFilter::dropEvent(QDropEvent* event)
{
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    if (!d->dragging || d->dragDuration == 0)
        return false;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    // The effect is committed before the preview is reset and detached, because dropHeadTailChange
    // reads the preview's block, end and length.
    dropHeadTailChange();
    if (QTLHeadTailDelegate* painter = headTailDelegate())
        painter->setShowAcceptDraw(QFlags<blockMediaType>());
    d->dragging = false;
    preview->resetHeadTail();
    detachPreview();
    d->dragDuration = 0;
    if (view)
        emit view->emitFinishDrop();
    repaint();
    event->accept();
    return true;
}

// Tries the row under the cursor and those above it, going up, then the rows below, going down,
// and returns the first that accepts. For example, with the cursor on row 3 of 6 the order is 3,
// 2, 1, 0, 4, 5. A point off every row starts at row 0 and so scans all rows from the top.
int QTLHeadTailEventFilter::fineAcceptHeadTail(QPoint pos, QFlags<blockMediaType> kinds)
{
    QTrackView* view = trackView();
    if (!view || !view->model())
        return -1;
    const QModelIndex index = view->indexAt(pos);
    const int start = index.isValid() ? index.row() : 0;
    const int rows = view->model()->rowCount();
    for (int row = start; row >= 0; --row) {
        if (checkTrackAcceptHeadTail(view->trackOfRow(row), kinds))
            return row;
    }
    for (int row = start + 1; row < rows; ++row) {
        if (checkTrackAcceptHeadTail(view->trackOfRow(row), kinds))
            return row;
    }
    return -1;
}

bool QTLHeadTailEventFilter::checkTrackAcceptHeadTail(QTrackItemChunk* track, QFlags<blockMediaType> kinds)
{
    QTrackView* view = trackView();
    // A track accepts only when it is editable and any of its blocks has head/tail support and a
    // media type among the kinds.
    if (!track || !view || !view->trackIsEditEnable(track))
        return false;
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, true, false);
    return std::any_of(blocks.begin(), blocks.end(), [kinds](IBaseChunk* chunk) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        QEffectController* effects = block ? block->getEffectController() : nullptr;
        // effects is non-null only for a real block, so the type test never runs on a failed cast.
        return effects && (kinds & block->getMediaType()) && effects->isSupportHeadTail();
    });
}

// Unlike fineAcceptHeadTail, only the track under the cursor is tried; its blocks are offered the
// preview in list order, and the first that takes it wins.
bool QTLHeadTailEventFilter::dragHeadTailToTrack(QPoint pos)
{
    QTrackView* view = trackView();
    if (dragHeadTailChunk()->getBlockDuration() == 0 || !view || !view->model())
        return false;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return false;
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return false;
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, true, false);
    bool placed = false;
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (block && dragHeadTailToMediaChunk(block, pos.x())) {
            placed = true;
            break;
        }
    }
    // The viewport is updated even when no block took the preview, so the caller's detach shows.
    view->viewport()->update();
    return placed;
}

bool QTLHeadTailEventFilter::dragHeadTailToMediaChunk(QMediaBlockChunk* block, int x)
{
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    QTimelinePrivate* info = TimelineInfo();
    if (!effects || !effects->isSupportHeadTail() || !info || preview->getBlockDuration() == 0
        || !(QFlags<blockMediaType>(preview->getMediaType()) & block->getMediaType()))
        return false;
    // Adding the scroll offset puts the cursor in timeline coordinates, then it is tested against
    // the block's visible span with the end excluded.
    const int cx = x + info->scrollValue();
    const int bx = block->getVisibleStartX(info, false);
    const int bw = block->getVisibleLength(info, false);
    if (cx < bx || cx >= bx + bw)
        return false;
    // The left half, midpoint included, is the head. For example, bx 100 and bw 50 give the head
    // for cx 100 to 125 and the tail for 126 to 149.
    const bool head = cx <= bx + bw / 2;
    // The room is the block's length less the effect already at the other end.
    const qint64 room = getHeadTailMaxRangeForMediaChunk(block, head);
    if (room < preview->getMinimumDuration()) {
        qDebug() << "-----no accept!!!!--------";
        return false;
    }
    // An effect already at this end lends its length to the preview, since the drop replaces it.
    // Otherwise the preview is cut to the room, so a 2000 preview on a block with room 1500 is
    // shown as 1500.
    if (QEffectHeadTailChunk* present = effects->getHeadTail(head))
        preview->setBlockDuration(present->getBlockDuration());
    else
        preview->setBlockDuration(std::min(preview->getBlockDuration(), room));
    preview->setParentMediaChunk(block);
    preview->setIsHeadHeadTail(head);
    // The controller is given the preview so it is drawn at that end; detachPreview clears it
    // again.
    effects->setDragHeadTailChunk(preview, head);
    return true;
}

qint64 QTLHeadTailEventFilter::getHeadTailMaxRangeForMediaChunk(QMediaBlockChunk* block, bool head)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    if (!effects)
        return 0;
    QEffectHeadTailChunk* other = effects->getHeadTail(!head);
    // For example, a block of 5000 with a 1200 tail leaves 3800 for the head.
    return block->getBlockDuration() - (other ? other->getBlockDuration() : 0);
}

bool QTLHeadTailEventFilter::dropHeadTailChange()
{
    QEffectHeadTailChunk* preview = dragHeadTailChunk();
    auto* block = dynamic_cast<QMediaBlockChunk*>(preview->getParentMediaChunk());
    // Declined when the last move left the preview on no block.
    if (preview->getBlockDuration() == 0 || !block)
        return false;
    QEffectController* effects = block->getEffectController();
    // The effect already at the preview's end, if any, is deleted below so that the new one
    // replaces it.
    QEffectHeadTailChunk* present = effects ? effects->getHeadTail(preview->getIsHeadHeadTail()) : nullptr;
    QTrackView* view = trackView();
    if (view)
        view->resetAllMediaCheckState();
    QRNTLUndoManager* undo = undoManager();
    // Deleting the old effect, the add and the selection commands all fall inside this bracket,
    // which closes on every return, failures included.
    QRNTLUndoBracket bracket(undo, QStringLiteral("drag add HeadTail medias"));
    // Selection commands belong to the recorded drop only: with recording off they would be
    // stray entries on the stack.
    const bool record = undo && view;
    if (present)
        d->manager->deleteHeadTail(present);
    QEffectHeadTailChunk* effect = d->manager->createHeadTailChunk();
    // The new effect takes the preview's data and then drops the temp-drag flag; the preview
    // itself is never handed to a block.
    effect->copyHeadTailData(*preview);
    effect->setIsTempDrag(false);
    if (record)
        undo->pushCommand([&]() -> QUndoCommand* { return new RNTLResetSelectCommand(view->timeline()); });
    // A refused copy was never attached, so it is freed here.
    if (!d->manager->addHeadTail(block, effect)) {
        delete effect;
        return false;
    }
    // State 2 is the check state the manager's selection list looks for, so the dropped effect
    // becomes the selection.
    effect->SetCheck(2);
    d->manager->headTailCheckStateChanged();
    if (record)
        undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetHeadTailCheckCommand(view->timeline(), effect, true); });
    return true;
}

void QTLHeadTailEventFilter::mediaOperateStart()
{
    QTLHeadTailDelegate* painter = headTailDelegate();
    // Painting is hidden only with hiding on; mediaOperateEnd undoes it under the same condition.
    if (!d->hideWhileOperating || !painter)
        return;
    painter->setHeadTailDrawHide(true);
    repaint();
}

void QTLHeadTailEventFilter::mediaOperateEnd()
{
    QTLHeadTailDelegate* painter = headTailDelegate();
    if (!d->hideWhileOperating || !painter)
        return;
    painter->setHeadTailDrawHide(false);
    repaint();
}

void QTLHeadTailEventFilter::mediaOperatedTrimChange(QMediaBlockChunk* block, int operation)
{
    if (!block || (operation != 1 && operation != 2))
        return;
    QEffectController* effects = block->getEffectController();
    if (!effects || effects->isEmpty())
        return;
    QTrackView* view = trackView();
    const bool editingCombined = view && view->trackManager() && view->trackManager()->getCombinedMediaChunk();
    // Effects scale with the block when ratio mode is on, or when the block has a combiner parent
    // and no combined media is being edited.
    const bool follow = (!editingCombined && block->getCombinerParent()) || d->ratioMode;
    if (follow) {
        syncEffectRatioToTime(block);
        return;
    }
    // The effects keep their lengths; their ratios follow the block's new length.
    for (bool head : {true, false}) {
        if (QEffectHeadTailChunk* effect = effects->getHeadTail(head))
            effect->syncHeadTailTimeToRatio();
    }
}

void QTLHeadTailEventFilter::syncEffectRatioToTime(QMediaBlockChunk* block)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    if (!effects || effects->isEmpty())
        return;
    effects->syncEffectRatioToTime();
    // Unlike syncEffectTimeToRatio, this announces a length change for each end's effect and
    // repaints.
    for (bool head : {true, false}) {
        if (QEffectHeadTailChunk* effect = effects->getHeadTail(head))
            d->manager->headTailkMoveOperated(effect);
    }
    repaint();
}

void QTLHeadTailEventFilter::syncEffectTimeToRatio(QMediaBlockChunk* block)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    if (effects && !effects->isEmpty())
        effects->syncEffectTimeToRatio();
}
