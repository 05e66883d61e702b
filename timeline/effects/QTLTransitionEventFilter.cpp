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
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetTransBridgeCheckCommand.h"
#include "timeline/undo/RNTLTrimTransitionCommand.h"
#include "timeline/view/QTimelinePrivate.h"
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
#include <cstdlib>

#include <vector>

struct QTLTransitionEventFilter::Private
{
    QTransitionBlockChunk* pressedTransition = nullptr;
    QTransitionBridgeChunk* pressedBridge = nullptr;
    QTransitionBridgeChunk* hiddenBridge = nullptr;
    QDragTransitionBridgeChunk* dragBridge = nullptr;
    QTLTransitionManager* manager = new QTLTransitionManager;
};

QTLTransitionEventFilter::QTLTransitionEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-transition"));
    connect(d->manager, &QTLTransitionManager::emitDeleteBridge, this, &QTLTransitionEventFilter::deleteBridge);
}

QTLTransitionEventFilter::~QTLTransitionEventFilter()
{
    delete d->dragBridge;
    delete d->manager;
    delete d;
}

bool QTLTransitionEventFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        return dragEnterEvent(static_cast<QDragEnterEvent*>(event));
    case QEvent::DragMove:
        return dragMoveEvent(static_cast<QDragMoveEvent*>(event));
    case QEvent::DragLeave:
        return dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
    case QEvent::Drop:
        return dropEvent(static_cast<QDropEvent*>(event));
    default:
        return false;
    }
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
    const QModelIndex index = view->indexAt(pos);
    if (index.row() < 0 || index.column() < 0)
        return false;
    if (QTLTransitionDelegate* painter = transDelegate()) {
        // Only the band the transitions are drawn in is sensitive.
        const QRect row = view->visualRect(index);
        const int height = row.bottom() - row.top() + 1;
        const int band = painter->transitionHeight(height);
        const int top = row.top() + (height - band) / 2;
        if (pos.y() < top || pos.y() > top + band)
            return false;
    }
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return false;
    const int px = pos.x() + info->scrollValue();
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    QMediaBlockChunk* block = nullptr;
    int bx = 0;
    int bw = 0;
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
    for (QTransitionBlockChunk* transition : transitions) {
        const int tw = transition->getVisibleLength(info, false);
        const bool head = transition->getIsHeadTransition();
        if (head ? px > bx + tw : px < bx + bw - tw)
            continue;
        QTransitionBlockChunk* tail = controller->getTransition(false);
        // A head at its minimum that fills all the room the tail leaves yields to the tail.
        if (head && tail && transition->getTransitionDuration() == transition->getMinimumDuration()
            && transition->getTransitionDuration() == block->getBlockDuration() - tail->getTransitionDuration()) {
            setAside = transition;
            continue;
        }
        taken = transition;
        break;
    }
    if (!taken)
        taken = setAside;
    QTransitionBridgeChunk* bridge = taken ? taken->getBridgeObject() : nullptr;
    if (std::abs(px - bx) <= 1 && bridge && !bridge->getTransitionNote(true))
        return false;
    if (std::abs(px - (bx + bw)) <= 2 && bridge) {
        if (!bridge->getTransitionNote(false))
            return false;
    } else if (!taken) {
        return false;
    }
    *out = taken;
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
    TansMoveState state = TMS_None;
    fineOpearteChunk(pos, out, state);
}

QTLTransitionDelegate* QTLTransitionEventFilter::transDelegate()
{
    QTrackView* view = trackView();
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
    if (it == blocks.end() || ++it == blocks.end())
        return nullptr;
    auto* candidate = static_cast<QMediaBlockChunk*>(*it);
    QTLTransitionController* controller = candidate->getTransitionController();
    if (!controller || !controller->isSupportTransition())
        return nullptr;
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
    return findBridgeChunk(transition) != nullptr;
}

bool QTLTransitionEventFilter::changeBrigdeModeEnable(QTransitionBridgeChunk* bridge)
{
    if (!bridge)
        return false;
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
    if (length == bridge->getBlockDuration())
        return length;
    const bool overlap = bridge->transitionMode() == QTransitionBridgeChunk::TM_Overlap;
    const qint64 per = overlap ? length / 2 : length;
    auto clamp = [this, per](QTransitionBlockChunk* note) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(note->getParentMediaChunk());
        qint64 room = getTransMaxRangeForMediaChunk(block, note->getIsHeadTransition());
        const qint64 maximum = note->getMaximumDuration();
        if (maximum > 0 && maximum < room)
            room = maximum;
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
        if (undo && undo->undoStack() && undo->isBeginUndoEvents() && trackView())
            undo->undoStack()->push(new RNTLTrimTransitionCommand(trackView()->timeline(), target, side));
        d->manager->changeTransDuration(target, side);
    }
    repaint();
    return overlap ? side * 2 : side;
}

void QTLTransitionEventFilter::resetTransCheckState()
{
    QTransitionBridgeChunk* selected = d->manager->getTransitionSelected();
    QTrackView* view = trackView();
    if (view && view->trackManager()) {
        QTrackManager* tracks = view->trackManager();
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
    if (d->manager->getTransChunkSelectCount() < 1)
        return;
    QTrackView* view = trackView();
    if (view && view->trackManager())
        view->trackManager()->trackOpeateChange();
    {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("delete All Select Transition"));
        d->manager->deleteSelectTransChunk();
    }
    repaint();
}

void QTLTransitionEventFilter::deleteDisconnectBridge(bool disconnect)
{
    std::vector<QTransitionBridgeChunk*> loose;
    for (QTreeNode* node : d->manager->BridgeChunks()->getChildrenList()) {
        auto* bridge = static_cast<QTransitionBridgeChunk*>(node);
        if (QTransitionBridgeChunk::checkBridgeDisconnect(bridge)) {
            QTransitionBridgeChunk::takeBridgeDisconnect(bridge);
            loose.push_back(bridge);
        }
    }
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

void QTLTransitionEventFilter::deleteBridge(QTransitionBridgeChunk* bridge)
{
    if (d->pressedBridge == bridge)
        d->pressedBridge = nullptr;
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
    if (drag->getBlockDuration() < 1)
        return false;
    hideGhost(drag->getTransitionNote(true));
    hideGhost(drag->getTransitionNote(false));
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
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (block && dragTransToMediaChunk(block, pos.x())) {
            placed = true;
            break;
        }
    }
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
    left->setTransitionDuration(0);
    right->setTransitionDuration(0);
    const qint64 t = info->PosConvertTime(px);
    const qint64 start = block->getBlockStartTime();
    const qint64 duration = block->getBlockDuration();
    const qint64 minimum = left->getMinimumDuration();
    const int mid = vx + vw / 2;
    QMediaBlockChunk* neighbour = findBridgeChunkForLogic(block, px <= mid);

    if (px > mid) {
        QTransitionBlockChunk* tail = controller->getTransition(false);
        QTransitionBridgeChunk* tailBridge = tail ? tail->getBridgeObject() : nullptr;
        qint64 want = length;
        if (tailBridge)
            want = std::max(want, tailBridge->getBlockDuration());
        const qint64 roomK = duration - transitionLength(block, true);
        QTLTransitionController* other = neighbour ? neighbour->getTransitionController() : nullptr;
        const qint64 roomN = !neighbour ? -1 : (other ? neighbour->getBlockDuration() - transitionLength(neighbour, false) : 0);
        const qint64 edge = std::min({duration / 4, want / 2, info->PosConvertTime(100)});
        if (other && t >= start + duration - edge) {
            if (roomK < minimum || (roomN >= 0 && roomN < minimum))
                return refuse();
            QTransitionBlockChunk* head = other->getTransition(true);
            const qint64 a = tail ? tail->getTransitionDuration() : -1;
            const qint64 b = head ? head->getTransitionDuration() : -1;
            qint64 total = length;
            if (tail && head)
                total = tail->getBridgeObject() && tail->getBridgeObject() == head->getBridgeObject() ? a + b
                                                                                                   : 2 * std::min(a, b);
            else if (head)
                total = 2 * b;
            else if (tail)
                total = 2 * a;
            const qint64 side = std::min(roomN < 0 ? roomK : std::min(roomK, roomN), total / 2);
            showGhost(left, side, block, false);
            showGhost(right, side, neighbour, true);
            return true;
        }
        if (roomK < minimum)
            return refuse();
        if (!tail) {
            showGhost(left, std::min(roomK, length), block, false);
            return true;
        }
        if (tailBridge)
            ghostsFromBridge(tailBridge, left, right, nullptr);
        return true;
    }

    const qint64 roomK = duration - transitionLength(block, false);
    if (roomK < minimum)
        return refuse();
    QTransitionBlockChunk* head = controller->getTransition(true);
    if (!head) {
        showGhost(right, std::min(roomK, length), block, true);
        return true;
    }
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
    if (headBridge && headBridge != tailBridge)
        d->manager->deleteTransBridge(headBridge, false);
}

QTransitionBridgeChunk* QTLTransitionEventFilter::buildBridge(QMediaBlockChunk* left, qint64 leftLength,
                                                              QMediaBlockChunk* right, qint64 rightLength)
{
    QTransitionBridgeChunk* bridge = d->manager->createTransBridge();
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
    return bridge;
}

bool QTLTransitionEventFilter::dropTransChange()
{
    QDragTransitionBridgeChunk* drag = dragBridgeChunk();
    QTransitionBlockChunk* leftGhost = drag->getTransitionNote(true);
    QTransitionBlockChunk* rightGhost = drag->getTransitionNote(false);
    const qint64 leftLength = leftGhost->getTransitionDuration();
    const qint64 rightLength = rightGhost->getTransitionDuration();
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
        const bool record = undo && undo->undoStack() && undo->isBeginUndoEvents();
        if (view)
            view->resetAllMediaCheckState();
        resetTransCheckState();
        if (record && view)
            undo->undoStack()->push(new RNTLResetSelectCommand(view->timeline()));
        removeBridgesAtCut(left, right);
        QTransitionBridgeChunk* bridge = buildBridge(left, leftLength, right, rightLength);
        bridge->copyTranstionBridgeData(*drag, false);
        d->manager->addTransBridge(bridge);
        bridge->SetCheck(2);
        if (record && view)
            undo->undoStack()->push(new RNTLSetTransBridgeCheckCommand(view->timeline(), bridge, true));
    }
    d->manager->transCheckStateChanged();
    return true;
}

QFileTransitionBridgeChunk* QTLTransitionEventFilter::createFileBridgeChunk(QMediaBlockChunk* block, bool head,
                                                                            qint64 length, qint64 paired)
{
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    if (!controller || !controller->isSupportTransition())
        return nullptr;
    const qint64 room = getTransMaxRangeForMediaChunk(block, head);
    length = std::min(length, room);
    if (room <= 999)
        return nullptr;
    QMediaBlockChunk* neighbour = nullptr;
    if (paired != 0) {
        neighbour = findBridgeChunkForLogic(block, head);
        if (!neighbour || !neighbour->getTransitionController())
            return nullptr;
        const qint64 roomN = getTransMaxRangeForMediaChunk(neighbour, !head);
        if (roomN < 1000)
            return nullptr;
        length = std::min(length, roomN);
    }
    auto* file = new QFileTransitionBridgeChunk;
    auto makeNote = [&](QMediaBlockChunk* owner, bool isHead) {
        QTransitionBlockChunk* note = d->manager->createTransChunk();
        note->setTransitionDuration(length);
        note->setBridgeDuration(length);
        note->setParentMediaChunk(owner);
        note->setIsHeadTransition(isHead);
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
    file->setTransitionNote(nullptr, true);
    file->setTransitionNote(nullptr, false);
    d->manager->deleteTransition(leftNote, false);
    d->manager->deleteTransition(rightNote, false);
    delete file;
    return true;
}
