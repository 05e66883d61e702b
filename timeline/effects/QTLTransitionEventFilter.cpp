#include "timeline/effects/QTLTransitionEventFilter.h"

#include "timeline/effects/QDragTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>

#include <vector>

struct QTLTransitionEventFilter::Private
{
    QTransitionBlockChunk* pressedTransition = nullptr;
    QTransitionBridgeChunk* pressedBridge = nullptr;
    QTransitionBridgeChunk* hiddenBridge = nullptr;
    QTransitionBlockChunk* leftGhost = nullptr;
    QTransitionBlockChunk* rightGhost = nullptr;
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
    delete d->leftGhost;
    delete d->rightGhost;
    delete d->dragBridge;
    delete d->manager;
    delete d;
}

bool QTLTransitionEventFilter::eventFilter(QObject*, QEvent*) { return false; }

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

bool QTLTransitionEventFilter::deleteTransition(QTransitionBlockChunk* transition)
{
    return d->manager->deleteTransition(transition, true);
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
