/*
 * Turns mouse and drag events on a track view into edits of transition bridges. A bridge sits
 * across the cut between two touching blocks and holds a tail note on the left block and a head
 * note on the right. A press hit-tests with fineOpearteChunk, saves press values and selects the
 * bridge. Later moves either resize the pressed transition through the manager, pushing undo
 * commands that share mergeId, or reposition two private move ghosts; release turns a changed mode
 * into changeBrigdeMode. Drags of the accepted format use a drag bridge whose two notes serve as
 * ghosts until the drop builds a real bridge. Edits go through the owned manager inside undo
 * brackets.
 */
#include "timeline/effects/QTLTransitionEventFilter.h"

#include "timeline/effects/QDragTransitionBridgeChunk.h"
#include "timeline/effects/QFileTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionDelegate.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLBridgeAddTransCommand.h"
#include "timeline/undo/RNTLBridgeRemoveTransCommand.h"
#include "timeline/undo/RNTLMoveTransitionCommand.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetTransBridgeCheckCommand.h"
#include "timeline/undo/RNTLTrimTransitionCommand.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"

#include "widgets/views/QBaseDetailsModel.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>

#include <vector>

struct QTLTransitionEventFilter::Private
{
    // Set on press and cleared on release; deleteBridge also clears pressedBridge if the manager
    // deletes that bridge meanwhile.
    QTransitionBlockChunk* pressedTransition = nullptr;
    QTransitionBridgeChunk* pressedBridge = nullptr;
    // The bridge at the same cut that a move hides; release shows it again.
    QTransitionBridgeChunk* hiddenBridge = nullptr;
    // Created on first use by dragBridgeChunk and deleted by the destructor; its two notes are the
    // drop ghosts.
    QDragTransitionBridgeChunk* dragBridge = nullptr;
    // Owned here and deleted in the destructor after the ghosts.
    QTLTransitionManager* manager = new QTLTransitionManager;
    bool pressed = false;
    // What the press started: a move, a resize of either end, or nothing.
    TansMoveState operation = TMS_None;
    // Row under the press; showTransitonInfo needs it valid to place the tip.
    QPersistentModelIndex pressedIndex;
    // In content coordinates.
    QPoint pressPoint;
    // The neighbour found by the last move step.
    QMediaBlockChunk* neighbour = nullptr;
    // The two sides a move would give the bridge; never on a block's controller.
    QTransitionBlockChunk* moveLeft = nullptr;
    QTransitionBlockChunk* moveRight = nullptr;
    // Shared by every move command of one left-button drag so they can merge; a new left press
    // increments it.
    int mergeId = 0;
};

QTLTransitionEventFilter::QTLTransitionEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    // dragEnterEvent refuses any drag whose mime data lacks this format.
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-transition"));
    // Lets deleteBridge drop pointers to a bridge the manager deletes.
    connect(d->manager, &QTLTransitionManager::emitDeleteBridge, this, &QTLTransitionEventFilter::deleteBridge);
}

QTLTransitionEventFilter::~QTLTransitionEventFilter()
{
    // The drag bridge and move ghosts are created lazily, so any of them may still be null here.
    delete d->dragBridge;
    delete d->moveLeft;
    delete d->moveRight;
    delete d->manager;
    delete d;
}


QRNTLUndoManager* QTLTransitionEventFilter::undoManager()
{
    return trackView() ? trackView()->undoManager() : nullptr;
}

void QTLTransitionEventFilter::showBlockTip(bool show, QPoint& pos, QString text)
{
    if (trackView())
        trackView()->showBlockTip(show, pos, text);
}

QTLTransitionManager* QTLTransitionEventFilter::transitionManager() { return d->manager; }

bool QTLTransitionEventFilter::fineOpearteChunk(const QPoint& pos, QTransitionBlockChunk** out, TansMoveState& state)
{
    *out = nullptr;
    state = TMS_None;
    QTrackView* view = trackView();
    QTimelinePrivate* info = TimelineInfo();
    if (!view || !info || !view->model())
        return false;
    // A row or column below 0 means there is no index under the point.
    const QModelIndex index = view->indexAt(pos);
    if (index.row() < 0 || index.column() < 0)
        return false;
    if (QTLTransitionDelegate* painter = transDelegate()) {
        // Only the band the transitions are drawn in is sensitive.
        const QRect row = view->visualRect(index);
        // Only the transition band is hit: for a 60 px row the band is 35 high, so y must lie
        // between row.top() + 12 and row.top() + 47.
        const int height = row.bottom() - row.top() + 1;
        const int band = painter->transitionHeight(height);
        const int top = row.top() + (height - band) / 2;
        if (pos.y() < top || pos.y() > top + band)
            return false;
    }
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return false;
    // The block search works in content pixels, so the scroll offset is added to the viewport x.
    const int px = pos.x() + info->scrollValue();
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    QMediaBlockChunk* block = nullptr;
    int bx = 0;
    int bw = 0;
    // The first block in location order whose visible span holds px is taken; bx and bw keep its
    // span for the zone tests below.
    for (IBaseChunk* chunk : blocks) {
        auto* candidate = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!candidate)
            continue;
        bx = candidate->getVisibleStartX(info, false);
        bw = candidate->getVisibleLength(info, false);
        if (px >= bx && px < bx + bw) {
            block = candidate;
            break;
        }
    }
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    if (!controller)
        return false;
    QList<QTransitionBlockChunk*> transitions;
    controller->getTransitionList(transitions);
    QTransitionBlockChunk* taken = nullptr;
    QTransitionBlockChunk* setAside = nullptr;
    // Transitions are listed head first. A head matches from the block start to bx + tw, a tail
    // from bx + bw - tw to the end.
    for (QTransitionBlockChunk* transition : transitions) {
        const int tw = transition->getVisibleLength(info, false);
        const bool head = transition->getIsHeadTransition();
        if (head ? px > bx + tw : px < bx + bw - tw)
            continue;
        QTransitionBlockChunk* tail = controller->getTransition(false);
        // A head at its minimum that fills all the room the tail leaves yields to the tail.
        if (head && tail && transition->getTransitionDuration() == transition->getMinimumDuration()
            && transition->getTransitionDuration() == block->getBlockDuration() - tail->getTransitionDuration()) {
            // With a block of 5000, a tail of 3000 and a head at its minimum of 2000, the head is
            // set aside and is used only when the tail's zone does not hold px.
            setAside = transition;
            continue;
        }
        taken = transition;
        break;
    }
    if (!taken)
        taken = setAside;
    QTransitionBridgeChunk* bridge = taken ? taken->getBridgeObject() : nullptr;
    // Within a pixel of the block's start, the hit is rejected when the bridge has no left note.
    if (std::abs(px - bx) <= 1 && bridge && !bridge->getTransitionNote(true))
        return false;
    // Within two pixels of the block's end, a bridge without a right note is rejected; elsewhere,
    // missing every transition rejects the point.
    if (std::abs(px - (bx + bw)) <= 2 && bridge) {
        if (!bridge->getTransitionNote(false))
            return false;
    } else if (!taken) {
        return false;
    }
    *out = taken;
    // Resize zones are the four pixels inside a transition's inner edge. A head with bx 100 and tw
    // 30 resizes for px 126 to 130; anywhere else on it, the press moves it.
    state = TMS_Move;
    const int tw = taken->getVisibleLength(info, false);
    if (taken->getIsHeadTransition()) {
        if (px >= bx + tw - 4 && px <= bx + tw)
            state = TMS_ResizeHead;
    } else if (px >= bx + bw - tw && px <= bx + bw - tw + 4) {
        state = TMS_ResizeTail;
    }
    return true;
}

void QTLTransitionEventFilter::getTransitionForPoint(const QPoint& pos, QTransitionBlockChunk** out)
{
    // The same hit test, with the state thrown away.
    TansMoveState state = TMS_None;
    fineOpearteChunk(pos, out, state);
}

QTLTransitionDelegate* QTLTransitionEventFilter::transDelegate()
{
    QTrackView* view = trackView();
    // Returns null when the view, the track delegate or the block delegate is missing;
    // fineOpearteChunk then skips the band test.
    if (!view || !view->trackDelegate() || !view->trackDelegate()->trackBlockDelegate())
        return nullptr;
    return view->trackDelegate()->trackBlockDelegate()->transitionDelegate();
}

QMediaBlockChunk* QTLTransitionEventFilter::findBridgeChunkForLogic(QMediaBlockChunk* block, bool head)
{
    if (!block)
        return nullptr;
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    if (!track)
        return nullptr;
    // For the head the list runs latest first, so the entry after the block is the one before it.
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, !head, false);
    auto it = std::find(blocks.begin(), blocks.end(), static_cast<IBaseChunk*>(block));
    // The block must be in the list and have a next entry, so the first or last block has no
    // neighbour on that side.
    if (it == blocks.end() || ++it == blocks.end())
        return nullptr;
    auto* candidate = static_cast<QMediaBlockChunk*>(*it);
    QTLTransitionController* controller = candidate->getTransitionController();
    // A neighbour whose controller refuses transitions does not count.
    if (!controller || !controller->isSupportTransition())
        return nullptr;
    // Touching means an exact end-to-start match in block time; any gap gives null.
    const bool touching =
        head ? candidate->getBlockStartTime() + candidate->getBlockDuration() == block->getBlockStartTime()
             : block->getBlockStartTime() + block->getBlockDuration() == candidate->getBlockStartTime();
    return touching ? candidate : nullptr;
}

qint64 QTLTransitionEventFilter::getTransMaxRangeForMediaChunk(QMediaBlockChunk* block, bool head)
{
    if (!block || !block->getTransitionController())
        return 0;
    QTransitionBlockChunk* other = block->getTransitionController()->getTransition(!head);
    // The room for one end is the block's duration less the other end's transition: 10000 with a
    // 3000 tail leaves 7000 for the head.
    return block->getBlockDuration() - (other ? other->getTransitionDuration() : 0);
}

qint64 QTLTransitionEventFilter::getTransMaxRange(QTransitionBlockChunk* transition)
{
    if (!transition)
        return 0;
    return getTransMaxRangeForMediaChunk(dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()),
                                         transition->getIsHeadTransition());
}

QMediaBlockChunk* QTLTransitionEventFilter::findBridgeChunk(QTransitionBlockChunk* transition)
{
    if (!transition)
        return nullptr;
    return findBridgeChunkForLogic(dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()),
                                   transition->getIsHeadTransition());
}

bool QTLTransitionEventFilter::transitionMoveEnable(QTransitionBlockChunk* transition)
{
    // A transition can move only when a touching neighbour on its side accepts transitions.
    return findBridgeChunk(transition) != nullptr;
}

bool QTLTransitionEventFilter::changeBrigdeModeEnable(QTransitionBridgeChunk* bridge)
{
    if (!bridge)
        return false;
    // An overlap bridge can always change mode; any other needs its existing note to have a
    // movable neighbour.
    if (bridge->transitionMode() == QTransitionBridgeChunk::TM_Overlap)
        return true;
    QTransitionBlockChunk* note = bridge->getTransitionNote(true);
    if (!note)
        note = bridge->getTransitionNote(false);
    return transitionMoveEnable(note);
}

bool QTLTransitionEventFilter::deleteTransition(QTransitionBlockChunk* transition)
{
    return d->manager->deleteTransition(transition, true);
}

qint64 QTLTransitionEventFilter::changeBridgeDuration(QTransitionBridgeChunk* bridge, qint64 length)
{
    if (!bridge)
        return 0;
    // Asking for the current length changes nothing and returns it.
    if (length == bridge->getBlockDuration())
        return length;
    const bool overlap = bridge->transitionMode() == QTransitionBridgeChunk::TM_Overlap;
    // An overlap splits the length over both sides, so asking for 4000 gives 2000 per note.
    const qint64 per = overlap ? length / 2 : length;
    auto clamp = [this, per](QTransitionBlockChunk* note) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(note->getParentMediaChunk());
        qint64 room = getTransMaxRangeForMediaChunk(block, note->getIsHeadTransition());
        const qint64 maximum = note->getMaximumDuration();
        if (maximum > 0 && maximum < room)
            room = maximum;
        // max comes before min, so the room wins when it is below the minimum; a maximum of 0 or
        // less means no maximum.
        return std::min(std::max(per, note->getMinimumDuration()), room);
    };
    QTransitionBlockChunk* left = bridge->getTransitionNote(true);
    QTransitionBlockChunk* right = bridge->getTransitionNote(false);
    qint64 side = per;
    if (left)
        side = clamp(left);
    if (right)
        side = left ? std::min(side, clamp(right)) : clamp(right);
    QTransitionBlockChunk* target = left ? left : right;
    if (!target)
        return 0;
    {
        QRNTLUndoManager* undo = undoManager();
        QRNTLUndoBracket bracket(undo, QStringLiteral("change Brigde Duration"));
        if (undo && trackView())
            undo->pushCommand([&]() -> QUndoCommand* { return new RNTLTrimTransitionCommand(trackView()->timeline(), target, side); });
        d->manager->changeTransDuration(target, side);
    }
    repaint();
    // Returns the length actually applied, doubled for an overlap, which may differ from the
    // request.
    return overlap ? side * 2 : side;
}

void QTLTransitionEventFilter::resetTransCheckState()
{
    QTransitionBridgeChunk* selected = d->manager->getTransitionSelected();
    QTrackView* view = trackView();
    if (view && view->trackManager()) {
        QTrackManager* tracks = view->trackManager();
        // Clears the transition check on every top-level track; the manager is told only when its
        // selected bridge actually changed.
        for (QTreeNode* track : tracks->trackChunks()->getChildrenList())
            tracks->setTrackTransCheck(static_cast<QTrackItemChunk*>(track), false);
    }
    if (selected != d->manager->getTransitionSelected())
        d->manager->transCheckStateChanged();
}

void QTLTransitionEventFilter::deSelectAllBlock()
{
    resetTransCheckState();
    repaint();
}

void QTLTransitionEventFilter::deleteSelectTransitionChunk()
{
    // With nothing selected nothing happens, not even trackOpeateChange.
    if (d->manager->getTransChunkSelectCount() < 1)
        return;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    {
        // All deletions run inside one named undo bracket.
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("delete All Select Transition"));
        d->manager->deleteSelectTransChunk();
    }
    repaint();
}

void QTLTransitionEventFilter::deleteDisconnectBridge(bool disconnect)
{
    // Disconnected bridges are collected and taken in one pass and deleted in a second, so no
    // deletion runs while the manager's list is being walked.
    std::vector<QTransitionBridgeChunk*> loose;
    for (QTreeNode* node : d->manager->BridgeChunks()->getChildrenList()) {
        auto* bridge = static_cast<QTransitionBridgeChunk*>(node);
        if (QTransitionBridgeChunk::checkBridgeDisconnect(bridge)) {
            QTransitionBridgeChunk::takeBridgeDisconnect(bridge);
            loose.push_back(bridge);
        }
    }
    // No bracket is opened when there is nothing to delete.
    if (loose.empty())
        return;
    QRNTLUndoBracket bracket(undoManager(), QStringLiteral("deleteDisconnectBridge Undo Operate!"), false);
    for (QTransitionBridgeChunk* bridge : loose) {
        qDebug() << "---------deleteDisconnectBridge--" << static_cast<void*>(bridge);
        d->manager->deleteTransBridge(bridge, disconnect);
    }
}

void QTLTransitionEventFilter::addTransBirdgeRefresh(QTransitionBridgeChunk* bridge, bool notify)
{
    if (!bridge)
        return;
    d->manager->addTransBridge(bridge);
    repaint();
    // The manager hears of the change only when notify is set, and only after the repaint.
    if (notify)
        d->manager->transCheckStateChanged();
}

void QTLTransitionEventFilter::removeTransBirdgeRefresh(QTransitionBridgeChunk* bridge, bool notify)
{
    if (!bridge)
        return;
    d->manager->deleteTransBridge(bridge, false);
    repaint();
    if (notify)
        d->manager->transCheckStateChanged();
}

bool QTLTransitionEventFilter::changeTransBirdgeCheck(QTransitionBridgeChunk* bridge, int state)
{
    if (!bridge)
        return false;
    bridge->SetCheck(state);
    d->manager->transCheckStateChanged();
    repaint();
    return true;
}

void QTLTransitionEventFilter::changeTransitionDurtion(QTransitionBlockChunk* transition, qint64 duration)
{
    d->manager->changeTransDuration(transition, duration);
    repaint();
}

bool QTLTransitionEventFilter::removeTransitionChunk(QTransitionBlockChunk* transition, bool release)
{
    d->manager->removeTransChunk(transition, release);
    repaint();
    return true;
}

bool QTLTransitionEventFilter::addTransitionToBridge(QTransitionBridgeChunk* bridge,
                                                     QTransitionBlockChunk* transition)
{
    d->manager->addTransToBridge(bridge, transition);
    repaint();
    return true;
}

void QTLTransitionEventFilter::transCheckStateChanged() { d->manager->transCheckStateChanged(); }

// Connected to the manager's emitDeleteBridge; clearing these stops release and moves from using a
// deleted bridge.
void QTLTransitionEventFilter::deleteBridge(QTransitionBridgeChunk* bridge)
{
    if (d->pressedBridge == bridge)
        d->pressedBridge = nullptr;
    if (d->hiddenBridge == bridge)
        d->hiddenBridge = nullptr;
}

void QTLTransitionEventFilter::repaint()
{
    if (QTrackView* view = trackView())
        view->update();
}

namespace {

QMediaBlockChunk* ghostBlock(QTransitionBlockChunk* ghost)
{
    return dynamic_cast<QMediaBlockChunk*>(ghost->getParentMediaChunk());
}

// Shows the ghost with that length on that end of the block.
void showGhost(QTransitionBlockChunk* ghost, qint64 length, QMediaBlockChunk* block, bool head)
{
    ghost->setTransitionDuration(length);
    ghost->setParentMediaChunk(block);
    if (block && block->getTransitionController())
        block->getTransitionController()->setDragTransition(ghost, head);
}

void hideGhost(QTransitionBlockChunk* ghost)
{
    // Zeroes the length, clears both drag slots on the ghost's block whichever side it showed on,
    // and detaches it; a ghost with no block only has its length zeroed.
    ghost->setTransitionDuration(0);
    if (QMediaBlockChunk* block = ghostBlock(ghost)) {
        if (QTLTransitionController* controller = block->getTransitionController()) {
            controller->setDragTransition(nullptr, false);
            controller->setDragTransition(nullptr, true);
        }
    }
    ghost->setParentMediaChunk(nullptr);
}

qint64 transitionLength(QMediaBlockChunk* block, bool head)
{
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    QTransitionBlockChunk* transition = controller ? controller->getTransition(head) : nullptr;
    // 0 when the block, controller or transition is missing.
    return transition ? transition->getTransitionDuration() : 0;
}

// Copies a bridge's notes into the ghosts; a missing note leaves its ghost idle and clears
// the drag transition it would have shown on the block.
void ghostsFromBridge(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* left, QTransitionBlockChunk* right,
                      QMediaBlockChunk* block)
{
    for (bool isLeft : {true, false}) {
        QTransitionBlockChunk* note = bridge->getTransitionNote(isLeft);
        QTransitionBlockChunk* ghost = isLeft ? left : right;
        if (note) {
            // The left note is the left block's tail, so it shows with head false; the right note
            // shows as a head.
            showGhost(ghost, note->getTransitionDuration(),
                      dynamic_cast<QMediaBlockChunk*>(note->getParentMediaChunk()), !isLeft);
        } else if (block && block->getTransitionController()) {
            block->getTransitionController()->setDragTransition(nullptr, !isLeft);
        }
    }
}

bool refuse()
{
    qDebug() << "-----no accept!!!!--------";
    return false;
}

} // namespace

// Created once and kept until the destructor; resetBridge runs on creation and again on every drag
// enter.
QDragTransitionBridgeChunk* QTLTransitionEventFilter::dragBridgeChunk()
{
    if (!d->dragBridge) {
        d->dragBridge = new QDragTransitionBridgeChunk;
        d->dragBridge->resetBridge();
    }
    return d->dragBridge;
}

bool QTLTransitionEventFilter::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(dragAcceptFormat()))
        return false;
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    drag->resetBridge();
    if (QTLTransitionDelegate* painter = transDelegate())
        painter->setShowAcceptDraw(true);
    repaint();
    // The drag bridge is read right after this emit, and a duration still 0 refuses the drag.
    emit emitDragAddTransition(const_cast<QMimeData*>(event->mimeData()));
    if (drag->getBlockDuration() == 0)
        return false;
    if (QTrackView* view = trackView())
        emit view->emitDragEnter();
    event->accept();
    return true;
}

bool QTLTransitionEventFilter::dragMoveEvent(QDragMoveEvent* event)
{
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    // A drag that the enter refused has duration 0 and is passed on untouched.
    if (drag->getBlockDuration() < 1)
        return false;
    // Both ghosts are cleared on every move, so an old placement does not outlive a move that
    // places nothing.
    hideGhost(drag->getTransitionNote(true));
    hideGhost(drag->getTransitionNote(false));
    // When no track accepts, the event is ignored but true is still returned, so it counts as
    // handled.
    if (fineAcceptTrans(event->pos()) < 0) {
        event->ignore();
    } else {
        dragTransToTrack(event->pos());
        event->accept();
    }
    return true;
}

bool QTLTransitionEventFilter::dragLeaveEvent(QDragLeaveEvent*)
{
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    if (drag->getBlockDuration() < 1)
        return false;
    QTrackView* view = trackView();
    if (view)
        emit view->emitDragLeave();
    if (QTLTransitionDelegate* painter = transDelegate())
        painter->setShowAcceptDraw(false);
    // Resetting here and on drop returns the drag bridge to the state a fresh enter starts from.
    drag->resetTrans();
    drag->resetBridge();
    if (view)
        view->viewport()->repaint();
    return true;
}

bool QTLTransitionEventFilter::dropEvent(QDropEvent* event)
{
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    if (drag->getBlockDuration() < 1)
        return false;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    // The drop edits first, because dropTransChange reads the ghosts; the highlight and drag state
    // are reset only after it.
    dropTransChange();
    if (QTLTransitionDelegate* painter = transDelegate())
        painter->setShowAcceptDraw(false);
    drag->resetTrans();
    drag->resetBridge();
    if (view)
        view->viewport()->repaint();
    event->accept();
    return true;
}

int QTLTransitionEventFilter::fineAcceptTrans(QPoint pos)
{
    QTrackView* view = trackView();
    if (!view || !view->model())
        return -1;
    const QModelIndex index = view->indexAt(pos);
    // Searches up from the row under the cursor, or row 0 when there is none, then down: from row
    // 3 of 6 it checks 3, 2, 1, 0, then 4, 5.
    const int start = index.isValid() ? index.row() : 0;
    const int rows = view->model()->rowCount();
    for (int row = start; row >= 0; --row) {
        if (checkTrackAcceptTrans(view->trackOfRow(row)))
            return row;
    }
    for (int row = start + 1; row < rows; ++row) {
        if (checkTrackAcceptTrans(view->trackOfRow(row)))
            return row;
    }
    return -1;
}

bool QTLTransitionEventFilter::checkTrackAcceptTrans(QTrackItemChunk* track)
{
    QTrackView* view = trackView();
    if (!track || !view || !view->trackIsEditEnable(track))
        return false;
    std::vector<IBaseChunk*> blocks;
    // A track accepts when any of its blocks has a controller that supports transitions.
    track->getLocationSortList(blocks, true, false);
    return std::any_of(blocks.begin(), blocks.end(), [](IBaseChunk* chunk) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
        return controller && controller->isSupportTransition();
    });
}

bool QTLTransitionEventFilter::dragTransToTrack(QPoint pos)
{
    QTrackView* view = trackView();
    if (dragBridgeChunk()->getBlockDuration() <= 0 || !view)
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
    // Each block tests whether x lies in its own span, so the first block that places ghosts ends
    // the loop.
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (block && dragTransToMediaChunk(block, pos.x())) {
            placed = true;
            break;
        }
    }
    // Repaints even when nothing was placed, so the ghosts hidden by dragMoveEvent disappear.
    repaint();
    return placed;
}

bool QTLTransitionEventFilter::dragTransToMediaChunk(QMediaBlockChunk* block, int x)
{
    QTimelinePrivate* info = TimelineInfo();
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    if (!controller || !controller->isSupportTransition() || !info)
        return false;
    const int px = x + info->scrollValue();
    const int vx = block->getVisibleStartX(info, false);
    const int vw = block->getVisibleLength(info, false);
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    const qint64 length = drag->getBlockDuration();
    if (px < vx || px >= vx + vw || length <= 0)
        return false;
    QTransitionBlockChunk* left = drag->getTransitionNote(true);
    QTransitionBlockChunk* right = drag->getTransitionNote(false);
    // Both ghosts restart at 0, so only the branch taken below leaves a length.
    left->setTransitionDuration(0);
    right->setTransitionDuration(0);
    const qint64 t = info->PosConvertTime(px);
    const qint64 start = block->getBlockStartTime();
    const qint64 duration = block->getBlockDuration();
    const qint64 minimum = left->getMinimumDuration();
    // The block's right half places on its tail side and the left half on its head side; the
    // neighbour is looked up on that same side.
    const int mid = vx + vw / 2;
    QMediaBlockChunk* neighbour = findBridgeChunkForLogic(block, px <= mid);

    if (px > mid) {
        QTransitionBlockChunk* tail = controller->getTransition(false);
        QTransitionBridgeChunk* tailBridge = tail ? tail->getBridgeObject() : nullptr;
        // The wanted length is the larger of the drag and any existing tail bridge; it only sizes
        // the edge zone.
        qint64 want = length;
        if (tailBridge)
            want = std::max(want, tailBridge->getBlockDuration());
        // roomK is the room for the tail; roomN is -1 without a neighbour.
        const qint64 roomK = duration - transitionLength(block, true);
        QTLTransitionController* other = neighbour ? neighbour->getTransitionController() : nullptr;
        const qint64 roomN = !neighbour ? -1 : (other ? neighbour->getBlockDuration() - transitionLength(neighbour, false) : 0);
        // The zone at the block's end that bridges into the neighbour is the smallest of a quarter
        // of the block, half the wanted length and 100 pixels of time: a block of 8000, want 2000
        // and 100 px worth 3000 give 1000.
        const qint64 edge = std::min({duration / 4, want / 2, info->PosConvertTime(100)});
        if (other && t >= start + duration - edge) {
            // If either block lacks the minimum, the overlap is refused outright instead of
            // falling back to one side.
            if (roomK < minimum || (roomN >= 0 && roomN < minimum))
                return refuse();
            QTransitionBlockChunk* head = other->getTransition(true);
            const qint64 a = tail ? tail->getTransitionDuration() : -1;
            const qint64 b = head ? head->getTransitionDuration() : -1;
            // Existing sides set the overlap total: a shared bridge gives their sum, two bridges
            // twice the shorter, a single side twice its length, and none the drag length.
            qint64 total = length;
            if (tail && head)
                total = tail->getBridgeObject() && tail->getBridgeObject() == head->getBridgeObject() ? a + b
                                                                                                   : 2 * std::min(a, b);
            else if (head)
                total = 2 * b;
            else if (tail)
                total = 2 * a;
            // Each ghost gets half the total within both rooms: a total of 2000 with rooms 8000
            // and 1200 gives 1000 on each side.
            const qint64 side = std::min(roomN < 0 ? roomK : std::min(roomK, roomN), total / 2);
            showGhost(left, side, block, false);
            showGhost(right, side, neighbour, true);
            return true;
        }
        if (roomK < minimum)
            return refuse();
        // With no tail, the left ghost alone takes the block's tail, up to the room.
        if (!tail) {
            showGhost(left, std::min(roomK, length), block, false);
            return true;
        }
        // An existing tail makes the ghosts mirror its bridge, so the drop replaces it at the same
        // lengths; the null block leaves slots alone for missing notes.
        if (tailBridge)
            ghostsFromBridge(tailBridge, left, right, nullptr);
        return true;
    }

    // The head side mirrors this with the tail's length taken out, and has no overlap case.
    const qint64 roomK = duration - transitionLength(block, false);
    if (roomK < minimum)
        return refuse();
    QTransitionBlockChunk* head = controller->getTransition(true);
    if (!head) {
        showGhost(right, std::min(roomK, length), block, true);
        return true;
    }
    // ghostsFromBridge gets the block here, so a missing side clears that block's drag slot.
    if (QTransitionBridgeChunk* headBridge = head->getBridgeObject())
        ghostsFromBridge(headBridge, left, right, block);
    return true;
}

void QTLTransitionEventFilter::removeBridgesAtCut(QMediaBlockChunk* left, QMediaBlockChunk* right)
{
    auto bridgeAt = [](QMediaBlockChunk* block, bool head) -> QTransitionBridgeChunk* {
        QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
        QTransitionBlockChunk* transition = controller ? controller->getTransition(head) : nullptr;
        return transition ? transition->getBridgeObject() : nullptr;
    };
    QTransitionBridgeChunk* tailBridge = bridgeAt(left, false);
    QTransitionBridgeChunk* headBridge = bridgeAt(right, true);
    if (tailBridge)
        d->manager->deleteTransBridge(tailBridge, false);
    // One bridge can hold both ends of the cut, so it is deleted only once.
    if (headBridge && headBridge != tailBridge)
        d->manager->deleteTransBridge(headBridge, false);
}

QTransitionBridgeChunk* QTLTransitionEventFilter::buildBridge(QMediaBlockChunk* left, qint64 leftLength,
                                                              QMediaBlockChunk* right, qint64 rightLength)
{
    QTransitionBridgeChunk* bridge = d->manager->createTransBridge();
    // A side shorter than 1 is skipped, and each side gets the other's length as its paired value
    // only when both exist.
    const bool both = leftLength >= 1 && rightLength >= 1;
    if (leftLength >= 1) {
        QTransitionBlockChunk* tail = d->manager->addTransitionToMedia(left, leftLength, both ? rightLength : 0, false);
        if (tail)
            d->manager->createBridgeTrans(bridge, tail);
    }
    if (rightLength >= 1) {
        QTransitionBlockChunk* head = d->manager->addTransitionToMedia(right, rightLength, both ? leftLength : 0, true);
        if (head)
            d->manager->createBridgeTrans(bridge, head);
    }
    // The bridge is returned even when no side was added.
    return bridge;
}

bool QTLTransitionEventFilter::dropTransChange()
{
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    QTransitionBlockChunk* leftGhost = drag->getTransitionNote(true);
    QTransitionBlockChunk* rightGhost = drag->getTransitionNote(false);
    const qint64 leftLength = leftGhost->getTransitionDuration();
    const qint64 rightLength = rightGhost->getTransitionDuration();
    // Nothing is dropped when neither ghost has a length.
    if (leftLength < 1 && rightLength < 1)
        return false;
    QMediaBlockChunk* left = ghostBlock(leftGhost);
    QMediaBlockChunk* right = ghostBlock(rightGhost);
    QRNTLUndoManager* undo = undoManager();
    QTrackView* view = trackView();
    {
        QRNTLUndoBracket bracket(undo, QStringLiteral("drag add transition medias"));
        // Selection commands belong to the recorded drop only: with recording off they
        // would be stray entries on the stack.
        const bool record = undo && view;
        if (view)
            view->resetAllMediaCheckState();
        resetTransCheckState();
        if (record)
            undo->pushCommand([&]() -> QUndoCommand* { return new RNTLResetSelectCommand(view->timeline()); });
        // Each block end has one transition slot, so the bridges already at the cut are deleted
        // before the new sides are added.
        removeBridgesAtCut(left, right);
        QTransitionBridgeChunk* bridge = buildBridge(left, leftLength, right, rightLength);
        bridge->copyTranstionBridgeData(*drag, false);
        d->manager->addTransBridge(bridge);
        // Check state 2 selects the new bridge, as a press would.
        bridge->SetCheck(2);
        if (record)
            undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetTransBridgeCheckCommand(view->timeline(), bridge, true); });
    }
    // The manager is told after the bracket closes.
    d->manager->transCheckStateChanged();
    return true;
}

QFileTransitionBridgeChunk* QTLTransitionEventFilter::createFileBridgeChunk(QMediaBlockChunk* block, bool head,
                                                                            qint64 length, qint64 paired)
{
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    if (!controller || !controller->isSupportTransition())
        return nullptr;
    // The length is cut to the block's room, and a room of 999 or less refuses the bridge.
    const qint64 room = getTransMaxRangeForMediaChunk(block, head);
    length = std::min(length, room);
    if (room <= 999)
        return nullptr;
    QMediaBlockChunk* neighbour = nullptr;
    // A nonzero paired asks for a second note on the touching neighbour, which needs a room of at
    // least 1000; both notes then share the smaller length.
    if (paired != 0) {
        neighbour = findBridgeChunkForLogic(block, head);
        if (!neighbour || !neighbour->getTransitionController())
            return nullptr;
        const qint64 roomN = getTransMaxRangeForMediaChunk(neighbour, !head);
        if (roomN < 1000)
            return nullptr;
        length = std::min(length, roomN);
    }
    // Allocated here; releaseFileBridgeChunk deletes it together with its notes.
    auto* file = new QFileTransitionBridgeChunk;
    auto makeNote = [&](QMediaBlockChunk* owner, bool isHead) {
        QTransitionBlockChunk* note = d->manager->createTransChunk();
        note->setTransitionDuration(length);
        note->setBridgeDuration(length);
        note->setParentMediaChunk(owner);
        note->setIsHeadTransition(isHead);
        // A head note goes into the right slot and a tail note into the left, matching the sides
        // of the cut.
        file->setTransitionNote(note, !isHead);
    };
    makeNote(block, head);
    if (neighbour)
        makeNote(neighbour, !head);
    return file;
}

QTransitionBridgeChunk* QTLTransitionEventFilter::addFileBridgeChunk(QFileTransitionBridgeChunk* file)
{
    if (!file)
        return nullptr;
    QTransitionBlockChunk* leftNote = file->getTransitionNote(true);
    QTransitionBlockChunk* rightNote = file->getTransitionNote(false);
    if (!leftNote && !rightNote)
        return nullptr;
    QMediaBlockChunk* left = leftNote ? ghostBlock(leftNote) : nullptr;
    QMediaBlockChunk* right = rightNote ? ghostBlock(rightNote) : nullptr;
    QTransitionBridgeChunk* bridge = nullptr;
    {
        // Works like a drop, but neither resets nor sets any selection.
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("file->code add bridge medias"));
        removeBridgesAtCut(left, right);
        bridge = buildBridge(left, leftNote ? leftNote->getTransitionDuration() : 0, right,
                             rightNote ? rightNote->getTransitionDuration() : 0);
        bridge->copyTranstionBridgeData(*file, false);
        d->manager->addTransBridge(bridge);
    }
    repaint();
    return bridge;
}

bool QTLTransitionEventFilter::releaseFileBridgeChunk(QFileTransitionBridgeChunk* file)
{
    if (!file)
        return false;
    QTransitionBlockChunk* leftNote = file->getTransitionNote(true);
    QTransitionBlockChunk* rightNote = file->getTransitionNote(false);
    // The notes are detached before they and the file are deleted.
    file->setTransitionNote(nullptr, true);
    file->setTransitionNote(nullptr, false);
    d->manager->deleteTransition(leftNote, false);
    d->manager->deleteTransition(rightNote, false);
    delete file;
    return true;
}

namespace {

QMediaBlockChunk* blockOf(QTransitionBlockChunk* transition)
{
    return transition ? dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()) : nullptr;
}

bool onTrack(QMediaBlockChunk* block) { return block && dynamic_cast<QTrackItemChunk*>(block->getParent()); }

// The transition on the other side of the cut.
QTransitionBlockChunk* partnerOf(QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    // A head's partner is the bridge's left note, and a tail's is the right note.
    return bridge ? bridge->getTransitionNote(transition->getIsHeadTransition()) : nullptr;
}

// The room of a block's end, -1 without block (0 without controller).
qint64 roomOf(QMediaBlockChunk* block, bool head)
{
    if (!block)
        return -1;
    if (!block->getTransitionController())
        return 0;
    return block->getBlockDuration() - transitionLength(block, !head);
}

} // namespace

// Returning false leaves painting to the view.
bool QTLTransitionEventFilter::paintEvent(QPaintEvent*) { return false; }

bool QTLTransitionEventFilter::mousePress(QMouseEvent* event)
{
    d->pressed = true;
    QTransitionBridgeChunk* selected = d->manager->getTransitionSelected();
    QPoint pos = event->pos();
    QTransitionBlockChunk* hit = nullptr;
    TansMoveState operation = TMS_None;
    QTrackView* view = trackView();
    // A miss clears the transition selection and leaves the press to other handlers.
    if (!view || !fineOpearteChunk(pos, &hit, operation)) {
        resetTransCheckState();
        return false;
    }
    // Other block and head/tail checks are cleared, so only the transition stays selected.
    view->resetOtherMediaCheckState(QFlags<QTrackView::mediaTypeCheckMutex>(
        QTrackView::MediaCheckBlock | QTrackView::MediaCheckHeadTail));
    // Kept in the coordinates viewGlobalPos returns, which the resize step compares against.
    d->pressPoint = view->viewGlobalPos(pos);
    d->pressedIndex = view->indexAt(pos);
    d->pressedTransition = hit;
    d->pressedBridge = hit->getBridgeObject();
    d->operation = operation;
    // The start values for a resize are saved on the bridge, or on the transition when it has no
    // bridge.
    if (d->pressedBridge)
        d->pressedBridge->savePressValue();
    else
        hit->savePressValue();

    // The move ghosts are made once, the left one marked as a tail, and reused on later presses.
    if (operation == TMS_Move && d->pressedBridge) {
        QMediaBlockChunk* block = blockOf(hit);
        QMediaBlockChunk* neighbour = onTrack(block) ? findBridgeChunkForLogic(block, hit->getIsHeadTransition()) : nullptr;
        if (!d->moveLeft) {
            d->moveLeft = new QTransitionBlockChunk;
            d->moveLeft->setIsHeadTransition(false);
            d->moveRight = new QTransitionBlockChunk;
        }
        // Each ghost starts as a copy of its note; for a missing note it takes the touching
        // neighbour, so a one-sided bridge can move to the other block.
        for (bool left : {true, false}) {
            QTransitionBlockChunk* note = d->pressedBridge->getTransitionNote(left);
            QTransitionBlockChunk* ghost = left ? d->moveLeft : d->moveRight;
            ghost->setTransitionDuration(note ? note->getTransitionDuration() : 0);
            ghost->setParentMediaChunk(note ? note->getParentMediaChunk() : neighbour);
        }
        // The bridge holds the ghosts for the duration of the move; release hands it nulls.
        d->pressedBridge->setMoveTransitionChunk(d->moveLeft, d->moveRight);
    }

    if (event->button() == Qt::LeftButton) {
        // A left press starts a new merge id, wrapping to 1 after it passes 1000000, and clears
        // the current command so the first move step starts a new one.
        if (d->mergeId > 1000000)
            d->mergeId = 0;
        ++d->mergeId;
        if (QRNTLUndoManager* undo = undoManager())
            undo->setCurrtCommand(nullptr);
    }
    showTransitonInfo();

    // Every bridge is unchecked and the pressed one is checked with state 2; the manager is told
    // only if the selection changed.
    d->manager->BridgeChunks()->setCheckAllItem(false);
    if (d->pressedBridge)
        d->pressedBridge->SetCheck(2);
    if (d->manager->getTransitionSelected() != selected)
        d->manager->transCheckStateChanged();
    repaint();
    return true;
}

bool QTLTransitionEventFilter::mouseMove(QMouseEvent* event)
{
    QTrackView* view = trackView();
    if (!view)
        return false;
    // Without a pressed transition this is a hover, unless the press itself missed.
    if (!d->pressedTransition) {
        if (d->pressed)
            return false;
        QTransitionBlockChunk* hit = nullptr;
        TansMoveState operation = TMS_None;
        if (!fineOpearteChunk(event->pos(), &hit, operation)) {
            view->viewport()->unsetCursor();
            return false;
        }
        view->setToolTipChunk(hit->getBridgeObject());
        view->unsetCursor();
        // The split cursor shows over resize zones only.
        if (operation == TMS_ResizeHead || operation == TMS_ResizeTail)
            view->viewport()->setCursor(Qt::SplitHCursor);
        else
            view->viewport()->unsetCursor();
        return true;
    }
    // Hides any tooltip while dragging.
    QToolTip::showText(QPoint(0, 0), QString());
    if (d->operation == TMS_ResizeHead || d->operation == TMS_ResizeTail) {
        if (view->trackManager())
            view->trackManager()->trackOpeateChange();
        // The resize runs before the tip and the undo step, so both see the new length.
        mouseMoveResizeTranEvent(event);
        showTransitonInfo();
        updataMoveResizeCommands(event);
    } else if (d->operation == TMS_Move) {
        mouseMoveTranEvent(event);
    }
    return true;
}

bool QTLTransitionEventFilter::mouseMoveTranEvent(QMouseEvent* event)
{
    QTrackView* view = trackView();
    QTimelinePrivate* info = TimelineInfo();
    QTransitionBlockChunk* transition = d->pressedTransition;
    QMediaBlockChunk* block = blockOf(transition);
    QTransitionBridgeChunk* bridge = d->pressedBridge;
    if (!view || !info)
        return false;
    const bool head = transition && transition->getIsHeadTransition();
    QMediaBlockChunk* neighbour = onTrack(block) ? findBridgeChunkForLogic(block, head) : nullptr;
    // A move needs a touching neighbour, the pressed bridge and the ghosts; otherwise the cursor
    // shows the move is forbidden.
    if (!neighbour || !bridge || !d->moveLeft) {
        view->viewport()->setCursor(Qt::ForbiddenCursor);
        return false;
    }
    d->neighbour = neighbour;
    QTLTransitionController* other = neighbour->getTransitionController();
    QTransitionBlockChunk* across = other ? other->getTransition(!head) : nullptr;
    // The bridge the neighbour holds at this cut is hidden for the move and remembered, so release
    // can show it again.
    if (QTransitionBridgeChunk* hidden = across ? across->getBridgeObject() : nullptr) {
        hidden->setDrawHide(true);
        d->hiddenBridge = hidden;
    }
    bridge->setDrawHide(true);
    bridge->setIsMoving(true);

    const qint64 total = bridge->getBlockDuration();
    const qint64 cut = head ? block->getBlockStartTime() : block->getBlockStartTime() + block->getBlockDuration();
    QMediaBlockChunk* left = blockOf(d->moveLeft);
    QMediaBlockChunk* right = blockOf(d->moveRight);
    // Each room is the ghost block's duration less its opposite-end transition, or -1 when the
    // ghost has no block.
    const qint64 roomL = left ? left->getBlockDuration() - transitionLength(left, true) : -1;
    const qint64 roomR = right ? right->getBlockDuration() - transitionLength(right, false) : -1;
    const qint64 visibleStart = info->PosConvertTime(info->scrollValue());
    // visL is what stays visible of the left block when it starts before the visible range,
    // otherwise -1.
    const qint64 visL = left && left->getBlockStartTime() < visibleStart
        ? left->getBlockStartTime() + left->getBlockDuration() - visibleStart
        : -1;
    const qint64 minimum = transition->getMinimumDuration();
    // The minimum must be strictly below both rooms.
    if (!(minimum < roomL && minimum < roomR)) {
        view->viewport()->setCursor(Qt::ForbiddenCursor);
        return false;
    }
    view->viewport()->setCursor(Qt::DragMoveCursor);
    const qint64 half = total / 2;
    qint64 zone = half;
    // The zone around the cut that makes an overlap shrinks with the room on either side and
    // with what is left visible of the left block.
    for (qint64 limit : {roomL, visL, roomR}) {
        // Only positive limits shrink the zone.
        if (limit > 0)
            zone = std::min(zone, limit / 2);
    }
    const qint64 t = info->PosConvertTime(event->pos().x() + info->scrollValue());
    // Before the zone the whole bridge goes to the left block's tail, after the cut to the right
    // block's head, and between them it overlaps. With a total of 4000, roomL 3000 and roomR 10000
    // the zone is 1500, so with the cut at 20000 a pointer at 18000 gives 3000 on the left, 19000
    // gives 2000 each and 21000 gives 4000 on the right.
    if (t < cut - zone) {
        d->moveRight->setTransitionDuration(0);
        d->moveLeft->setTransitionDuration(std::min(total, roomL));
    } else if (t > cut) {
        d->moveLeft->setTransitionDuration(0);
        d->moveRight->setTransitionDuration(std::min(total, roomR));
    } else {
        const qint64 side = std::min({half, roomL, roomR});
        d->moveLeft->setTransitionDuration(side);
        d->moveRight->setTransitionDuration(side);
    }
    // No real transition's length changes here; release compares the bridge's two reported modes
    // and applies any change.
    repaint();
    return true;
}

namespace {

// A transition's length clamped to its minimum and to the room at its block's end, or to its
// maximum where that is tighter.
qint64 clampToRoom(QTLTransitionEventFilter* filter, QTransitionBlockChunk* transition, qint64 length)
{
    qint64 room = filter->getTransMaxRange(transition);
    const qint64 maximum = transition->getMaximumDuration();
    // A maximum of 0 or less means none.
    if (maximum > 0 && maximum < room)
        room = maximum;
    // For example, a press length of 2000 plus 500, with minimum 1000 and room 2300, gives 2300.
    return std::min(std::max(length, transition->getMinimumDuration()), room);
}

} // namespace

bool QTLTransitionEventFilter::mouseMoveResizeTranEvent(QMouseEvent* event)
{
    QTrackView* view = trackView();
    QTimelinePrivate* info = TimelineInfo();
    QTransitionBlockChunk* transition = d->pressedTransition;
    if (!view || !info || !d->pressedBridge || !transition || !blockOf(transition))
        return false;
    QPoint pos = event->pos();
    // The pointer's shift since the press, converted to time; a head grows as the pointer goes
    // right, a tail as it goes left.
    const qint64 dt = info->PosConvertTime(view->viewGlobalPos(pos).x() - d->pressPoint.x());
    const qint64 delta = transition->getIsHeadTransition() ? dt : -dt;
    qint64 length = clampToRoom(this, transition, transition->getPressDurationTime() + delta);
    // The partner is clamped with the same shift and the shorter length wins, so neither side
    // outgrows its block.
    if (QTransitionBlockChunk* partner = partnerOf(transition))
        length = std::min(length, clampToRoom(this, partner, partner->getPressDurationTime() + delta));
    // Only the pressed transition is passed to the manager.
    d->manager->changeTransDuration(transition, length);
    repaint();
    return true;
}

void QTLTransitionEventFilter::updataMoveResizeCommands(QMouseEvent*)
{
    QRNTLUndoManager* undo = undoManager();
    QTransitionBlockChunk* transition = d->pressedTransition;
    if (!undo || !undo->undoStack() || !transition || !trackView())
        return;
    // Each step pushes a command holding the press and current lengths and the drag's merge id,
    // and only when the stack exists.
    undo->pushCommand(
        [&]() -> QUndoCommand* {
            return new RNTLMoveTransitionCommand(trackView()->timeline(), transition, transition->getPressDurationTime(),
                                                 transition->getTransitionDuration(), d->mergeId);
        },
        QRNTLUndoManager::WhenStackExists);
    // The stack merges every later step into the drag's first command and deletes it.
    QUndoStack* stack = undo->undoStack();
    // The first command is remembered once per drag; press and release clear it.
    if (!undo->currtCommand() && stack->index() > 0)
        undo->setCurrtCommand(const_cast<QUndoCommand*>(stack->command(stack->index() - 1)));
}

void QTLTransitionEventFilter::showTransitonInfo()
{
    QTrackView* view = trackView();
    QTimelinePrivate* info = TimelineInfo();
    QTransitionBlockChunk* transition = d->pressedTransition;
    QMediaBlockChunk* block = blockOf(transition);
    // The tip shows only during a resize and only when the view enables it.
    if (!view || !info || !view->getResizeTipEnable() || !transition || !block || !d->pressedBridge
        || !d->pressedIndex.isValid() || (d->operation != TMS_ResizeHead && d->operation != TMS_ResizeTail))
        return;
    const QString text = info->timeConvertSting(d->pressedBridge->getBlockDuration());
    const int tw = transition->getVisibleLength(info, false);
    const int bx = block->getVisibleStartX(info, false);
    // The tip sits at the edge being dragged, 2 px right of it and 5 px below the row, with the
    // scroll offset removed to get viewport x.
    const int edge = d->operation == TMS_ResizeHead ? bx + tw : bx + block->getVisibleLength(info, false) - tw;
    const int bottom = view->visualRect(d->pressedIndex).bottom() + 5;
    QWidget* tip = view->blockResizeTipsWgt();
    const QSize size = tip ? tip->size() : QSize();
    const QSize port = view->viewport()->size();
    int x = std::max(0, edge + 2 - info->scrollValue());
    // Then it is pushed back inside the viewport, with 2 extra pixels kept clear at the bottom.
    if (x + size.width() > port.width())
        x = port.width() - size.width();
    int y = std::max(0, bottom);
    if (y + size.height() > port.height())
        y = port.height() - size.height() - 2;
    QPoint at(x, y);
    showTranBlockInfo(at, text);
}

void QTLTransitionEventFilter::showTranBlockInfo(QPoint& pos, QString text)
{
    showBlockTip(true, pos, QStringLiteral("%1%2").arg(QObject::tr("Duration: "), text));
}

bool QTLTransitionEventFilter::mouseRelease(QMouseEvent* event)
{
    d->pressedIndex = QPersistentModelIndex();
    QPoint origin(0, 0);
    showBlockTip(false, origin, QString());
    // Shows the bridge that was hidden at the cut during a move.
    if (d->hiddenBridge) {
        d->hiddenBridge->setDrawHide(false);
        d->hiddenBridge = nullptr;
    }
    if (QTransitionBridgeChunk* bridge = d->pressedBridge) {
        const QTransitionBridgeChunk::TransitionMode before = bridge->transitionMode(false);
        const QTransitionBridgeChunk::TransitionMode after = bridge->transitionMode(true);
        // A mode change applies only when the mode read with true differs from the one read with
        // false and is not TM_None.
        if (after != before && after != QTransitionBridgeChunk::TM_None)
            changeBrigdeMode(bridge, after);
        // The mode change may have deleted the bridge.
        if (d->pressedBridge) {
            d->pressedBridge->setDrawHide(false);
            d->pressedBridge->setIsMoving(false);
            d->pressedBridge->setMoveTransitionChunk(nullptr, nullptr);
        }
        if (QRNTLUndoManager* undo = undoManager())
            undo->setCurrtCommand(nullptr);
    }
    // The ghosts stay allocated but are detached from their blocks.
    if (d->moveLeft) {
        d->moveLeft->setParentMediaChunk(nullptr);
        d->moveRight->setParentMediaChunk(nullptr);
    }
    // The context menu is checked before the press state is cleared.
    const bool result = releaseShowContextMenu(event);
    d->pressed = false;
    d->operation = TMS_None;
    d->neighbour = nullptr;
    d->pressedBridge = nullptr;
    d->pressedTransition = nullptr;
    if (QTrackView* view = trackView())
        view->viewport()->unsetCursor();
    repaint();
    return result;
}

bool QTLTransitionEventFilter::releaseShowContextMenu(QMouseEvent* event)
{
    // Only a right release over a transition opens the menu, and that counts as handled.
    if (event->button() != Qt::RightButton || !trackView())
        return false;
    QTransitionBlockChunk* hit = nullptr;
    getTransitionForPoint(event->pos(), &hit);
    if (!hit)
        return false;
    trackView()->showCustomTransitionMenu(event->pos());
    return true;
}

bool QTLTransitionEventFilter::changeBrigdeMode(QTransitionBridgeChunk* bridge,
                                                QTransitionBridgeChunk::TransitionMode mode)
{
    if (!bridge)
        return false;
    const QTransitionBridgeChunk::TransitionMode old = bridge->transitionMode(false);
    // The same mode returns false without marking the track as changed.
    if (mode == old)
        return false;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    // Each mode runs in its own undo bracket. Postfix and prefix replace the side, and overlap
    // adds the missing side, told whether the old mode was prefix.
    switch (mode) {
    case QTransitionBridgeChunk::TM_Postfix: {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("change Brigde Mode TM_Postfix"));
        changeBrigdeModeReplace(bridge, false);
        break;
    }
    case QTransitionBridgeChunk::TM_Prefix: {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("change Brigde Mode TM_Prefix"));
        changeBrigdeModeReplace(bridge, true);
        break;
    }
    case QTransitionBridgeChunk::TM_Overlap: {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("change Brigde Mode TM_Overlap"));
        changeBrigdeOverlap(bridge, old == QTransitionBridgeChunk::TM_Prefix);
        break;
    }
    default:
        break;
    }
    // The bridge may be gone when a side was given up and nothing replaced it.
    const std::vector<QTreeNode*> bridges = d->manager->BridgeChunks()->getChildrenList();
    const bool alive = std::find(bridges.begin(), bridges.end(), static_cast<QTreeNode*>(bridge)) != bridges.end();
    emit emitBrigdeModeChanged(alive ? bridge : nullptr);
    repaint();
    return true;
}

namespace {

// The two blocks at the cut of a bridge side S: with a head S the neighbour lies left.
struct CutBlocks
{
    // The block that holds side S.
    QMediaBlockChunk* own = nullptr;
    QMediaBlockChunk* left = nullptr;
    QMediaBlockChunk* right = nullptr;
    // The left room is the left block less its tail and the right room is the right block less its
    // head; each is -1 without a block and 0 without a controller.
    qint64 roomL = -1;
    qint64 roomR = -1;
};

CutBlocks cutBlocksOf(QTLTransitionEventFilter* filter, QTransitionBlockChunk* side)
{
    CutBlocks cut;
    cut.own = blockOf(side);
    const bool head = side->getIsHeadTransition();
    QMediaBlockChunk* neighbour = onTrack(cut.own) ? filter->findBridgeChunkForLogic(cut.own, head) : nullptr;
    cut.left = head ? neighbour : cut.own;
    cut.right = head ? cut.own : neighbour;
    cut.roomL = roomOf(cut.left, true);
    cut.roomR = roomOf(cut.right, false);
    return cut;
}

} // namespace

bool QTLTransitionEventFilter::changeBrigdeOverlap(QTransitionBridgeChunk* bridge, bool fromPrefix)
{
    if (!bridge)
        return false;
    // The existing side is the left note when coming from prefix, and the right note otherwise.
    QTransitionBlockChunk* side = bridge->getTransitionNote(fromPrefix);
    if (!side)
        return false;
    const CutBlocks cut = cutBlocksOf(this, side);
    const qint64 minimum = side->getMinimumDuration();
    // Both rooms must strictly exceed the minimum.
    if (!(minimum < cut.roomL && minimum < cut.roomR))
        return false;
    // The new side goes on the other block, at the end facing the cut.
    QMediaBlockChunk* target = fromPrefix ? cut.right : cut.left;
    const qint64 room = fromPrefix ? cut.roomR : cut.roomL;
    // Half the bridge, capped by a positive room and raised to the minimum: 6000 with a room of
    // 2000 gives 2000.
    qint64 length = bridge->getBlockDuration() / 2;
    if (room >= 1)
        length = std::min(length, room);
    length = std::max(length, minimum);
    QTLTransitionController* controller = target->getTransitionController();
    // Any other bridge already at that end is deleted first, so the slot is free.
    if (QTransitionBlockChunk* existing = controller ? controller->getTransition(fromPrefix) : nullptr) {
        if (QTransitionBridgeChunk* other = existing->getBridgeObject())
            d->manager->deleteTransBridge(other, false);
    }
    // The new transition gets its own length as its paired value.
    QTransitionBlockChunk* added = d->manager->addTransitionToMedia(target, length, length, fromPrefix);
    if (!added)
        return false;
    if (QRNTLUndoManager* undo = undoManager()) {
        QRNTimeLineWgt* timeline = trackView() ? trackView()->timeline() : nullptr;
        // Recorded only when an undo manager exists, before the transition joins the bridge.
        undo->recordCommand([&](QUndoCommand* parent) {
            return new RNTLBridgeAddTransCommand(timeline, bridge, added, true, parent);
        });
    }
    d->manager->addTransToBridge(bridge, added);
    return true;
}

bool QTLTransitionEventFilter::changeBrigdeModeReplace(QTransitionBridgeChunk* bridge, bool toPrefix)
{
    if (!bridge)
        return false;
    // The side to replace is the right note when going to prefix, and the left note otherwise.
    QTransitionBlockChunk* side = bridge->getTransitionNote(!toPrefix);
    if (!side)
        return false;
    const CutBlocks cut = cutBlocksOf(this, side);
    const qint64 minimum = side->getMinimumDuration();
    if (!(minimum < cut.roomL && minimum < cut.roomR))
        return false;
    // The length is the whole bridge, capped by a positive room on the side that takes the
    // transition and raised to the minimum.
    const qint64 kept = toPrefix ? cut.roomL : cut.roomR;
    qint64 length = bridge->getBlockDuration();
    if (kept >= 1)
        length = std::min(length, kept);
    length = std::max(length, minimum);
    QRNTLUndoManager* undo = undoManager();
    QRNTimeLineWgt* timeline = trackView() ? trackView()->timeline() : nullptr;
    auto record = [&](auto make) {
        if (undo)
            undo->recordCommand(make);
    };
    if (cut.own && cut.own->getTransitionController()) {
        // Removal of the old side is recorded before it happens.
        record([&](QUndoCommand* parent) { return new RNTLBridgeRemoveTransCommand(timeline, side, true, parent); });
        d->manager->removeTransChunk(side, false);
    }
    QMediaBlockChunk* target = toPrefix ? cut.left : cut.right;
    const bool head = !toPrefix;
    QTLTransitionController* controller = target ? target->getTransitionController() : nullptr;
    // A target without a controller leaves the bridge to retrieveDeleteBridge and returns false.
    if (!controller) {
        d->manager->retrieveDeleteBridge(bridge);
        return false;
    }
    QTransitionBlockChunk* present = controller->getTransition(head);
    // A transition of another bridge at that end is removed; one already in this bridge is kept
    // and trimmed instead.
    if (present && present->getBridgeObject() != bridge) {
        record([&](QUndoCommand* parent) { return new RNTLBridgeRemoveTransCommand(timeline, present, false, parent); });
        d->manager->removeTransChunk(present, false);
        present = nullptr;
    }
    if (!present) {
        // Paired is 0 because the new side stands alone.
        QTransitionBlockChunk* added = d->manager->addTransitionToMedia(target, length, 0, head);
        if (!added)
            return false;
        record([&](QUndoCommand* parent) { return new RNTLBridgeAddTransCommand(timeline, bridge, added, true, parent); });
        d->manager->addTransToBridge(bridge, added);
    } else {
        qDebug() << "------------------acceptTrans-----------------------------------";
        record([&](QUndoCommand* parent) { return new RNTLTrimTransitionCommand(timeline, present, length, parent); });
        d->manager->changeTransDuration(present, length);
    }
    return true;
}
