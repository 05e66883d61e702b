/*
 * Turns mouse and drag events on the track view into motion edits on media blocks. A press on a
 * block's motion button marks that block as pressed, and releasing over the same button selects
 * the block and emits emitPressMotionCtrl. A drag that carries the accepted format fills one
 * reused drag motion through emitDragAddMotion; moves then attach it to the accepting block under
 * the cursor, and a drop adds a copy of it to that block through the manager as one undo step. The
 * Refresh methods repeat edits without a bracket of their own, while addFileMotionChunk and
 * removeMotionSynchr wrap theirs in one.
 */
#include "timeline/effects/QTLMotionEventFilter.h"

#include "timeline/effects/QFileMotionBlockChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLMotionDelegate.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QAbstractSlider>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <vector>

namespace {
// The block's controller, but only when it takes motions; a null block or a controller without
// motion support gives null.
QTLMotionController* supportingController(QMediaBlockChunk* block)
{
    QTLMotionController* controller = block ? block->getMotionController() : nullptr;
    return controller && controller->isSupportMotion() ? controller : nullptr;
}

// The track's chunks in the order getLocationSortList gives for the flag, with every chunk that is
// not a media block dropped.
std::vector<QMediaBlockChunk*> blocksOf(QTrackItemChunk* track, bool ascending)
{
    std::vector<IBaseChunk*> chunks;
    track->getLocationSortList(chunks, ascending, false);
    std::vector<QMediaBlockChunk*> blocks;
    for (IBaseChunk* chunk : chunks) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(chunk))
            blocks.push_back(block);
    }
    return blocks;
}
}

// State shared by the mouse handlers and the drag handlers.
struct QTLMotionEventFilter::Private
{
    // Set when a drag enter is accepted and cleared on leave or drop; dragLeaveEvent does nothing
    // while it is false.
    bool inDrag = false;
    // Made lazily by dragMotionChunk and reused for every drag; resetDragMotion empties it between
    // drags, and the destructor deletes it, which may be while it is still null.
    QMotionBlockChunk* dragMotion = nullptr;
    // Has no QObject parent, so the destructor deletes it.
    QTLMotionManager* manager = new QTLMotionManager(nullptr);
    // Cleared on release, or by deletedBlockChunk when the block is released, so a later release
    // never touches a freed block.
    QMediaBlockChunk* pressedBlock = nullptr;
    // True from any press to its release, even when the press missed every button; mouseMove then
    // stops hover tracking.
    bool mouseDown = false;
};

QTLMotionEventFilter::QTLMotionEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    // The filter is installed before the format is set, so drags are accepted only once
    // setDragAcceptFormat has run.
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-motion"));
}

QTLMotionEventFilter::~QTLMotionEventFilter()
{
    delete d->dragMotion;
    delete d->manager;
    delete d;
}


QTLMotionManager* QTLMotionEventFilter::motionManager() { return d->manager; }

QMotionBlockChunk* QTLMotionEventFilter::dragMotionChunk()
{
    if (!d->dragMotion)
        d->dragMotion = new QMotionBlockChunk;
    return d->dragMotion;
}

// Follows view, row delegate, block delegate, motion delegate; a missing link at any step gives
// null.
QTLMotionDelegate* QTLMotionEventFilter::motionDelegate()
{
    QTrackView* view = trackView();
    QTrackDelegate* rows = view ? view->trackDelegate() : nullptr;
    QTrackBlockDelegate* blocks = rows ? rows->trackBlockDelegate() : nullptr;
    return blocks ? blocks->motionDelegate() : nullptr;
}

void QTLMotionEventFilter::updateView()
{
    if (QTrackView* view = trackView())
        view->viewport()->update();
}

void QTLMotionEventFilter::removeMotionRefresh(QMotionBlockChunk* motion)
{
    // Without a motion or a view the manager is never called, so nothing is recorded or deleted.
    if (!motion || !trackView())
        return;
    if (QTrackManager* tracks = trackView()->trackManager())
        tracks->trackOpeateChange();
    d->manager->removeMotionChunk(motion);
    updateView();
}

void QTLMotionEventFilter::addMotionRefresh(QMediaBlockChunk* block, QMotionBlockChunk* motion)
{
    insetMotionRefresh(block, motion, -1);
}

// The index goes to the manager unchanged; addMotionRefresh passes -1, the value addMotionChunk
// uses.
void QTLMotionEventFilter::insetMotionRefresh(QMediaBlockChunk* block, QMotionBlockChunk* motion, int index)
{
    if (!block || !motion || !trackView())
        return;
    if (QTrackManager* tracks = trackView()->trackManager())
        tracks->trackOpeateChange();
    d->manager->insertMotion(block, motion, index);
    updateView();
}

// The carrier is handed out only for a block that takes motions; its parent is that block.
QFileMotionBlockChunk* QTLMotionEventFilter::createFileMotionChunk(QMediaBlockChunk* block)
{
    if (!supportingController(block))
        return nullptr;
    auto* file = new QFileMotionBlockChunk;
    file->setParentMediaChunk(block);
    return file;
}

void QTLMotionEventFilter::releaseFileMotionChunk(QFileMotionBlockChunk* file) { delete file; }

QMotionBlockChunk* QTLMotionEventFilter::addFileMotionChunk(QFileMotionBlockChunk* file)
{
    // The block comes from the carrier's parent, so a carrier that was not made by
    // createFileMotionChunk, or whose parent is not a media block, adds nothing.
    auto* block = file ? dynamic_cast<QMediaBlockChunk*>(file->getParentMediaChunk()) : nullptr;
    if (!block)
        return nullptr;
    QMotionBlockChunk* motion = d->manager->createMotionChunk();
    {
        // The bracket closes at the end of this scope, so the copy and the add it records form one
        // undo step, and the view is refreshed after that.
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("file->code add Motion medias"));
        motion->copyMotionData(*file);
        d->manager->addMotionChunk(block, motion);
    }
    updateView();
    // A block that no longer takes motions refused it.
    if (block->getMotionController()->indexOf(motion) < 0) {
        delete motion;
        return nullptr;
    }
    return motion;
}

void QTLMotionEventFilter::removeMotionSynchr(QMotionBlockChunk* motion)
{
    // The bracket is opened before the checks, so the early return also passes through it.
    QRNTLUndoBracket bracket(undoManager(), QStringLiteral("Ui remove Motion medias"));
    if (!motion || !trackView())
        return;
    if (QTrackManager* tracks = trackView()->trackManager())
        tracks->trackOpeateChange();
    d->manager->removeMotionChunk(motion);
    updateView();
}

// Blocks are tried in the order blocksOf gives with ascending false, and the first block whose
// button contains the point is the one returned.
QMediaBlockChunk* QTLMotionEventFilter::fineOpearteMediaChunk(const QPoint& pos)
{
    QTrackView* view = trackView();
    QTLMotionDelegate* painter = motionDelegate();
    QTimelinePrivate* info = TimelineInfo();
    if (!view || !view->model() || !painter || !info)
        return nullptr;
    const QModelIndex index = view->indexAt(pos);
    if (index.row() < 0 || index.column() < 0)
        return nullptr;
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return nullptr;
    const QRect row = drawTrackRect(index);
    // s is the scroll offset and p the page width, both in timeline pixels.
    const int s = info->scrollValue();
    const int p = info->pageStep();
    for (QMediaBlockChunk* block : blocksOf(track, false)) {
        QTLMotionController* controller = supportingController(block);
        if (!controller || !controller->isShowEditBtn())
            continue;
        const int vx = block->getVisibleStartX(info, false);
        const int vl = block->getVisibleLength(info, false);
        // Skips blocks wholly outside the viewport: their start relative to the scroll, clamped at
        // 0, lies past their end, clamped at p + 1. With s 100, p 500, vx 20 and vl 50: max(0,
        // -80) = 0 is greater than min(-30, 501) = -30, so the block, which ends left of the view,
        // is skipped.
        if (std::max(0, vx - s) > std::min(vx + vl - s, p + 1))
            continue;
        // An empty rectangle means the block draws no button, so it cannot be hit.
        const QRect button = painter->motionBtnDrawRect(drawMediaRect(row, block));
        if (!button.isEmpty() && button.contains(pos))
            return block;
    }
    return nullptr;
}

bool QTLMotionEventFilter::mousePress(QMouseEvent* event)
{
    // Set before the hit test, so a press that misses every button still blocks hover tracking in
    // mouseMove.
    d->mouseDown = true;
    QMediaBlockChunk* block = fineOpearteMediaChunk(event->pos());
    if (!block)
        return false;
    d->pressedBlock = block;
    if (QTLMotionDelegate* painter = motionDelegate())
        painter->setOperatMedia(block);
    // The filter uses 2 while the button is held, 1 on hover or on a release over it, and 0 on a
    // release elsewhere.
    block->getMotionController()->setBtnState(2);
    updateView();
    return true;
}

bool QTLMotionEventFilter::mouseRelease(QMouseEvent* event)
{
    d->mouseDown = false;
    QMediaBlockChunk* pressed = d->pressedBlock;
    // Returns false when the press missed every button, which leaves the release to other filters.
    if (!pressed)
        return false;
    QTLMotionDelegate* painter = motionDelegate();
    QTrackView* view = trackView();
    // The release counts as a click only over the same block's button; there the block becomes the
    // only checked block before the signal goes out.
    if (fineOpearteMediaChunk(event->pos()) == pressed) {
        pressed->getMotionController()->setBtnState(1);
        if (painter)
            painter->setOperatMedia(pressed);
        if (view) {
            view->resetAllMediaCheckState();
            view->changeBkChunkCheck(pressed, 2);
        }
        emit emitPressMotionCtrl(pressed);
    } else {
        pressed->getMotionController()->setBtnState(0);
        if (painter)
            painter->setOperatMedia(nullptr);
    }
    d->pressedBlock = nullptr;
    updateView();
    return true;
}

bool QTLMotionEventFilter::mouseMove(QMouseEvent* event)
{
    QTrackView* view = trackView();
    // While a button is held, every move is consumed and the cursor is left at the default.
    if (d->pressedBlock) {
        if (view)
            view->viewport()->unsetCursor();
        return true;
    }
    // A drag that began away from any button belongs to other filters.
    if (d->mouseDown)
        return false;
    QTLMotionDelegate* painter = motionDelegate();
    QMediaBlockChunk* block = fineOpearteMediaChunk(event->pos());
    // Off every button the highlight is cleared and the move passes on.
    if (!block) {
        if (painter)
            painter->setOperatMedia(nullptr);
        updateView();
        return false;
    }
    if (view)
        view->viewport()->unsetCursor();
    block->getMotionController()->setBtnState(1);
    if (painter)
        painter->setOperatMedia(block);
    updateView();
    return true;
}

// Empties the drag motion so the next drag begins with no duration, type, parent or start flag.
void QTLMotionEventFilter::resetDragMotion()
{
    QMotionBlockChunk* drag = dragMotionChunk();
    drag->setStartDrag(false);
    drag->setMotionDurtion(0);
    drag->setEffectMediaType(0);
    drag->setParentMediaChunk(nullptr);
}

bool QTLMotionEventFilter::dragEnterEvent(QDragEnterEvent* event)
{
    // Any other format is left to other filters.
    if (!event->mimeData() || !event->mimeData()->hasFormat(dragAcceptFormat()))
        return false;
    QMotionBlockChunk* drag = dragMotionChunk();
    drag->setMotionDurtion(0);
    drag->setStartDrag(false);
    // The effect type is read after this signal returns, so a type set by a directly connected
    // slot is what the delegate draws.
    emit emitDragAddMotion(const_cast<QMimeData*>(event->mimeData()));
    if (QTLMotionDelegate* painter = motionDelegate()) {
        painter->setDrawMediaEffectType(drag->getEffectMediaType());
        painter->setShowAcceptDraw(true);
    }
    updateView();
    d->inDrag = true;
    if (QTrackView* view = trackView())
        emit view->emitDragEnter();
    // Accepted once the format matches, even if the host never calls setStartDrag(true); the moves
    // and the drop then do nothing.
    event->accept();
    return true;
}

bool QTLMotionEventFilter::dragMoveEvent(QDragMoveEvent* event)
{
    // Until the host allows the drag, moves are left to other filters.
    if (!dragMotionChunk()->getStartDrag())
        return false;
    // The move is ignored only when no row at all accepts the type; otherwise it is accepted even
    // if no block under the cursor takes the motion.
    if (fineAcceptMedia(event->pos()) < 0) {
        event->ignore();
    } else {
        dragMotionToTrack(event->pos());
        event->accept();
    }
    return true;
}

bool QTLMotionEventFilter::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!d->inDrag)
        return false;
    if (QTrackView* view = trackView())
        emit view->emitDragLeave();
    if (QTLMotionDelegate* painter = motionDelegate()) {
        painter->setAcceptMedia(nullptr);
        painter->setShowAcceptDraw(false);
    }
    updateView();
    event->accept();
    d->inDrag = false;
    resetDragMotion();
    return true;
}

bool QTLMotionEventFilter::dropEvent(QDropEvent* event)
{
    // Cleared first, since every path below ends the drag.
    d->inDrag = false;
    if (QTLMotionDelegate* painter = motionDelegate()) {
        painter->setAcceptMedia(nullptr);
        painter->setShowAcceptDraw(false);
    }
    QMotionBlockChunk* drag = dragMotionChunk();
    auto* block = dynamic_cast<QMediaBlockChunk*>(drag->getParentMediaChunk());
    QTrackView* view = trackView();
    // A motion is added only when the host allowed the drag and the last move left the drag motion
    // on a block.
    if (drag->getStartDrag() && block && view) {
        QRNTLUndoManager* undo = undoManager();
        {
            QRNTLUndoBracket bracket(undo, QStringLiteral("drag add Motion medias"));
            if (QTrackManager* tracks = view->trackManager())
                tracks->trackOpeateChange();
            if (undo) {
                // The selection change is recorded inside the same bracket as the add, so undo
                // restores both together.
                undo->pushCommand([&]() -> QUndoCommand* { return new RNTLResetSelectCommand(view->timeline()); });
                undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetMediaCheckCommand(view->timeline(), block, true); });
            }
            view->resetAllMediaCheckState();
            view->changeBkChunkCheck(block, 2);
            // The drag motion stays with the filter; the block gets a new motion with a copy of
            // its data.
            QMotionBlockChunk* motion = d->manager->createMotionChunk();
            motion->copyMotionData(*drag);
            d->manager->addMotionChunk(block, motion);
            // The block refused the motion, so the copy, never inserted, is freed here.
            if (block->getMotionController()->indexOf(motion) < 0)
                delete motion;
        }
        resetDragMotion();
        updateView();
        event->accept();
        return true;
    }
    updateView();
    // A drag the host never allowed is passed on; an allowed drag that missed every block is only
    // emptied.
    if (!drag->getStartDrag())
        return false;
    resetDragMotion();
    event->accept();
    return true;
}

// Rows are searched upward from the row under the point down to row 0, then downward from the next
// row. With the point on row 3 of 6, rows 3, 2, 1 and 0 are tried, then 4 and 5. A point on no row
// starts at row 0.
int QTLMotionEventFilter::fineAcceptMedia(QPoint pos)
{
    QTrackView* view = trackView();
    if (!view || !view->model())
        return -1;
    const QModelIndex index = view->indexAt(pos);
    const int start = index.isValid() ? index.row() : 0;
    QMotionBlockChunk* drag = dragMotionChunk();
    for (int row = start; row >= 0; --row) {
        if (checkTrackAcceptMedia(view->trackOfRow(row), drag))
            return row;
    }
    const int rows = view->model()->rowCount();
    for (int row = start + 1; row < rows; ++row) {
        if (checkTrackAcceptMedia(view->trackOfRow(row), drag))
            return row;
    }
    return -1;
}

bool QTLMotionEventFilter::acceptsDragMotion(QMediaBlockChunk* block)
{
    QTLMotionController* controller = supportingController(block);
    // The block must take motions and list the drag motion's effect type among the types it
    // accepts.
    return controller && controller->effectAccepteTypeMgr()->findType(dragMotionChunk()->getEffectMediaType());
}

bool QTLMotionEventFilter::checkTrackAcceptMedia(QTrackItemChunk* track, QMotionBlockChunk* motion)
{
    QTrackView* view = trackView();
    // A track that cannot be edited never accepts, whatever its blocks take.
    if (!track || !motion || !view || !view->trackIsEditEnable(track))
        return false;
    for (QMediaBlockChunk* block : blocksOf(track, true)) {
        QTLMotionController* controller = supportingController(block);
        if (controller && controller->effectAccepteTypeMgr()->findType(motion->getEffectMediaType()))
            return true;
    }
    return false;
}

bool QTLMotionEventFilter::dragMotionToTrack(QPoint pos)
{
    QMotionBlockChunk* drag = dragMotionChunk();
    QTrackView* view = trackView();
    if (!drag->getStartDrag() || !view)
        return false;
    // Cleared before any check, so a move onto empty space or a refusing track leaves the drop
    // with no target.
    drag->setParentMediaChunk(nullptr);
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !view->model())
        return false;
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track)
        return false;
    bool accepted = false;
    if (view->trackIsEditEnable(track)) {
        // The old highlight is cleared before the blocks are tried, so only the block that takes
        // the motion is shown.
        if (QTLMotionDelegate* painter = motionDelegate())
            painter->setAcceptMedia(nullptr);
        for (QMediaBlockChunk* block : blocksOf(track, true)) {
            if (dragMotionToMediaChunk(block, pos.x())) {
                accepted = true;
                break;
            }
        }
    }
    updateView();
    return accepted;
}

bool QTLMotionEventFilter::dragMotionToMediaChunk(QMediaBlockChunk* block, int x)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!info || !acceptsDragMotion(block))
        return false;
    // Turns the viewport x into timeline pixels. With x 40 and scroll 100, px is 140; a block at
    // vx 120 with vl 30 covers 120 up to 149, so it takes the drag.
    const int px = x + info->scrollValue();
    const int vx = block->getVisibleStartX(info, false);
    const int vl = block->getVisibleLength(info, false);
    if (px < vx || px >= vx + vl)
        return false;
    if (QTLMotionDelegate* painter = motionDelegate())
        painter->setAcceptMedia(block);
    dragMotionChunk()->setParentMediaChunk(block);
    updateView();
    return true;
}

void QTLMotionEventFilter::deletedBlockChunk(QMediaBlockChunk* block, bool released)
{
    // Only a released block is forgotten; a block that is merely removed stays pressed.
    if (block && released && block == d->pressedBlock)
        d->pressedBlock = nullptr;
}
