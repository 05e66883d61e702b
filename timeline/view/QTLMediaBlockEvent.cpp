#include "timeline/view/QTLMediaBlockEvent.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockEditor.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLHeadTailMoveCommand.h"
#include "timeline/undo/RNTLMediaMoveCommands.h"
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QAbstractSlider>
#include <QBasicTimer>
#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTimerEvent>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
constexpr int kOperateInterval = 100;
constexpr int kSnapPixels = 9;
constexpr unsigned int kLastPressSerial = 1000001;

qint64 blockEnd(QBaseTrackChunk* block) { return block->getBlockStartTime() + block->getBlockDuration(); }

bool isSelected(IBaseChunk* node) { return node->GetCheck() == 2; }

// A fixed main track keeps its blocks; a gap-free one is re-laid at the release.
bool isFixedMain(QTrackItemChunk* track) { return track->getIsMainTrack() && (track->getMainTrackAttribute() & 1); }
bool isGapFreeMain(QTrackItemChunk* track)
{
    return track->getIsMainTrack() && (track->getMainTrackAttribute() & 2);
}

std::vector<QMediaBlockChunk*> blocksInOrder(QTrackItemChunk* track, bool ascending)
{
    std::vector<IBaseChunk*> list;
    track->getLocationSortList(list, ascending, false);
    std::vector<QMediaBlockChunk*> blocks;
    blocks.reserve(list.size());
    for (IBaseChunk* chunk : list) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(chunk))
            blocks.push_back(block);
    }
    return blocks;
}

bool onlyModifier(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier key) { return modifiers == key; }
bool multiSelect(Qt::KeyboardModifiers modifiers)
{
    return onlyModifier(modifiers, Qt::ControlModifier) || onlyModifier(modifiers, Qt::ShiftModifier);
}
} // namespace

struct QTLMediaBlockEvent::Private
{
    QTrackView* view = nullptr;
    QTrackManager* trackManager = nullptr;
    bool ctrlHeld = false;
    QBasicTimer autoScrollTimer;
    QBasicTimer operateTimer;
    QMediaBlockChunk* pressBlock = nullptr;
    QEffectHeadTailChunk* pressHeadTail = nullptr;
    QPersistentModelIndex pressIndex;
    QPoint pressPos = QPoint(0, 0);
    QPoint lastGlobalPos = QPoint(0, 0);
    bool mouseOperating = false;
    bool resizeTipEnable = true;
    QBlockTipsWgt* tipWidget = nullptr;
    int moveState = MoveNone;
    bool leftPressed = false;
    // Written by the press classification for hosts; nothing reads them.
    QMediaBlockChunk* zoneBlock = nullptr;
    QEffectHeadTailChunk* zoneHeadTail = nullptr;
    QMediaBlockChunk* maxEndUnselected = nullptr;
    QMediaBlockChunk* maxEndSelected = nullptr;
    unsigned int pressSerial = 0;
    bool dragFile = false;
    std::vector<QMediaBlockChunk*> moveFakeBlockChunks;
};

QTLMediaBlockEvent::QTLMediaBlockEvent(QTrackView* parent)
    : QObject(parent)
    , d(new Private)
{
    d->view = parent;
    d->tipWidget = new QBlockTipsWgt(parent);
    QPalette palette = d->tipWidget->palette();
    palette.setColor(QPalette::All, QPalette::Text, QColor(255, 255, 255));
    palette.setColor(QPalette::All, QPalette::Window, QColor(31, 36, 42));
    d->tipWidget->setPalette(palette);
    d->tipWidget->hide();
}

QTLMediaBlockEvent::~QTLMediaBlockEvent()
{
    d->operateTimer.stop();
    d->autoScrollTimer.stop();
    delete d->tipWidget;
    delete d;
}

void QTLMediaBlockEvent::setTrackManager(QTrackManager* manager) { d->trackManager = manager; }
void QTLMediaBlockEvent::setResizeTipEnable(bool enable) { d->resizeTipEnable = enable; }
bool QTLMediaBlockEvent::getResizeTipEnable() { return d->resizeTipEnable; }
QBlockTipsWgt* QTLMediaBlockEvent::blockResizeTipsWgt() { return d->tipWidget; }
int QTLMediaBlockEvent::getBlockMoveState() { return d->moveState; }
bool QTLMediaBlockEvent::isMouseOperating() { return d->mouseOperating; }
void QTLMediaBlockEvent::setDragFile(bool dragging) { d->dragFile = dragging; }

void QTLMediaBlockEvent::reRefresh()
{
    d->pressBlock = nullptr;
    d->pressHeadTail = nullptr;
    d->maxEndSelected = nullptr;
    d->maxEndUnselected = nullptr;
}

void QTLMediaBlockEvent::mediaDeleted(QMediaBlockChunk* block)
{
    if (!block)
        return;
    if (block == d->pressBlock) {
        d->pressBlock = nullptr;
        d->pressHeadTail = nullptr;
    }
    // The play-duration updates of later steps read these two.
    if (block == d->maxEndSelected)
        d->maxEndSelected = nullptr;
    if (block == d->maxEndUnselected)
        d->maxEndUnselected = nullptr;
}

void QTLMediaBlockEvent::headTailMediaDeleted(QEffectHeadTailChunk* effect)
{
    if (effect && effect == d->pressHeadTail)
        d->pressHeadTail = nullptr;
}

// Forwarders and lookups.
QWidget* QTLMediaBlockEvent::viewport() { return d->view->viewport(); }
QScrollBar* QTLMediaBlockEvent::verticalScrollBar() { return d->view->verticalScrollBar(); }
QAbstractSlider* QTLMediaBlockEvent::viewHScrollBar() { return d->view->viewHScrollBar(); }
QAbstractItemModel* QTLMediaBlockEvent::model() { return d->view->model(); }
QRNTLUndoManager* QTLMediaBlockEvent::undoManager() { return d->view->undoManager(); }
QTimelinePrivate* QTLMediaBlockEvent::TimelineInfo() { return d->view->TimelineInfo(); }
QRect QTLMediaBlockEvent::visualRect(const QModelIndex& index) { return d->view->visualRect(index); }
QModelIndex QTLMediaBlockEvent::indexAt(const QPoint& pos) { return d->view->indexAt(pos); }
void QTLMediaBlockEvent::setCursor(Qt::CursorShape shape) { d->view->setCursor(shape); }
void QTLMediaBlockEvent::update() { d->view->viewport()->update(); }
bool QTLMediaBlockEvent::isActiveWindow() { return d->view->isActiveWindow(); }
qint64 QTLMediaBlockEvent::fixedTimeLenght() { return d->view->fixedTimeLenght(); }
int QTLMediaBlockEvent::getPressRespondWidth() { return d->view->getPressRespondWidth(); }
int QTLMediaBlockEvent::getPressHTEffRespondWidth() { return d->view->getPressHTEffRespondWidth(); }
void QTLMediaBlockEvent::resetBlockCheckState() { d->view->resetBlockCheckState(); }
QRNTimeLineWgt* QTLMediaBlockEvent::timeline() { return qobject_cast<QRNTimeLineWgt*>(d->view->parent()); }

int QTLMediaBlockEvent::hScrollValue()
{
    QAbstractSlider* bar = viewHScrollBar();
    return bar ? bar->value() : 0;
}

int QTLMediaBlockEvent::vScrollValue() { return verticalScrollBar()->value(); }
QPoint QTLMediaBlockEvent::contentPoint(const QPoint& pos) { return pos + QPoint(hScrollValue(), vScrollValue()); }
int QTLMediaBlockEvent::rowCount() { return model() ? model()->rowCount() : 0; }

QTrackItemChunk* QTLMediaBlockEvent::trackOfIndex(const QModelIndex& index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

QTrackItemChunk* QTLMediaBlockEvent::trackOfRow(int row)
{
    return model() ? trackOfIndex(model()->index(row, 0)) : nullptr;
}

QMediaBlockChunk* QTLMediaBlockEvent::blockUnder(QTrackItemChunk* track, int x)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!track || !info)
        return nullptr;
    // Of two overlapping blocks the later-starting one is on top.
    for (QMediaBlockChunk* block : blocksInOrder(track, false)) {
        const int start = block->getVisibleStartX(info, false);
        if (start <= x && x < start + block->getVisibleLength(info, false))
            return block;
    }
    return nullptr;
}

QTrackItemChunk* QTLMediaBlockEvent::findTrackItemChunk(QPoint pos) { return trackOfIndex(indexAt(pos)); }

QMediaBlockChunk* QTLMediaBlockEvent::findMediaBlock(QPoint pos)
{
    return blockUnder(trackOfIndex(indexAt(pos)), pos.x() + hScrollValue());
}

QEffectHeadTailChunk* QTLMediaBlockEvent::findHeadTailBlock(QPoint pos, QMediaBlockChunk* block)
{
    if (!block)
        block = findMediaBlock(pos);
    QTimelinePrivate* info = TimelineInfo();
    if (!block || !info)
        return nullptr;
    const int x = pos.x() + hScrollValue();
    const int start = block->getVisibleStartX(info, false);
    std::vector<QEffectHeadTailChunk*> effects;
    block->getEffectController()->getHeadTailList(effects);
    for (QEffectHeadTailChunk* effect : effects) {
        const int from = start + effect->getVisibleStartX(info, false);
        if (from <= x && x < from + effect->getVisibleLength(info, false))
            return effect;
    }
    return nullptr;
}

QString QTLMediaBlockEvent::getTypeString(blockMediaType type)
{
    switch (static_cast<int>(type)) {
    case 1:
        return QStringLiteral("Video");
    case 2:
        return QStringLiteral("Audio");
    case 4:
        return QStringLiteral("Text");
    case 8:
        return QStringLiteral("Photo");
    case 16:
        return QStringLiteral("Template");
    case 32:
        return QStringLiteral("HeadTail");
    case 64:
        return QStringLiteral("Transition");
    default:
        return QStringLiteral("Unknown");
    }
}

void printMediaTimeInfo(RNTLMediaTimeInfo info)
{
    qDebug() << "printMediaTimeInfo:" << info.startTime << info.duration << info.trimLeft << info.trimRight;
}

// Hit zones.
int QTLMediaBlockEvent::mouseBlockDown(QPoint pos, QTrackItemChunk** outTrack, QMediaBlockChunk** outBlock,
                                       QEffectHeadTailChunk** outEffect)
{
    QTrackItemChunk* track = trackOfIndex(indexAt(pos));
    if (!track)
        return MoveNone;
    if (outTrack)
        *outTrack = track;
    if (!d->view->trackIsEditEnable(track))
        return MoveNone;
    const int x = pos.x() + hScrollValue();
    QMediaBlockChunk* block = blockUnder(track, x);
    if (!block)
        return MoveNone;
    if (outBlock)
        *outBlock = block;

    QTimelinePrivate* info = TimelineInfo();
    const int start = block->getVisibleStartX(info, false);
    const int length = block->getVisibleLength(info, false);
    const int end = start + length;

    QEffectController* effects = block->getEffectController();
    std::vector<QEffectHeadTailChunk*> list;
    effects->getHeadTailList(list);
    QEffectHeadTailChunk* tail = effects->getHeadTail(false);
    QEffectHeadTailChunk* taken = nullptr;
    QEffectHeadTailChunk* fallback = nullptr;
    for (QEffectHeadTailChunk* effect : list) {
        const int l = effect->getVisibleLength(info, false);
        const bool head = effect->getIsHeadHeadTail();
        const bool covers = head ? (start <= x && x < start + l) : (end - l <= x && x < end);
        if (!covers)
            continue;
        // A head that, with the tail, fills the block gives way to the tail.
        if (head && tail && effect->getBlockDuration() == effect->getMinimumDuration()
            && effect->getBlockDuration() == block->getBlockDuration() - tail->getBlockDuration()) {
            fallback = effect;
            continue;
        }
        taken = effect;
        break;
    }
    if (!taken)
        taken = fallback;
    if (taken && outEffect)
        *outEffect = taken;

    const int w = getPressRespondWidth();
    if (length <= 2 * w)
        return x - start > length / 2 ? MoveRightEdge : MoveLeftEdge;
    if (x - start < w)
        return MoveLeftEdge;
    if (end - x <= w)
        return MoveRightEdge;
    if (!taken)
        return MoveBody;
    const int W = getPressHTEffRespondWidth();
    const int l = taken->getVisibleLength(info, false);
    if (taken->getIsHeadHeadTail()) {
        const int edge = start + l;
        if (edge - W - 2 <= x && x <= edge)
            return MoveHeadEdge;
    } else {
        const int edge = end - l;
        if (edge <= x && x <= edge + W + 2)
            return MoveTailEdge;
    }
    return MoveBody;
}

// Press.
void QTLMediaBlockEvent::dropStaleGhosts()
{
    for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
        if (auto* real = ghost->getRealBodyChunk())
            real->setFakeBodyChunk(nullptr);
        if (auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent()))
            d->trackManager->removeBlockChunk(track, ghost, false);
    }
    releaseMoveChunk();
}

bool QTLMediaBlockEvent::mousePressEvent(QMouseEvent* event)
{
    if (d->moveState != MoveNone) {
        // The release of the last gesture never arrived.
        if (!d->moveFakeBlockChunks.empty()) {
            mouseReleaseEvent(event);
            return false;
        }
        d->moveState = MoveNone;
    }
    d->leftPressed = event->button() == Qt::LeftButton;
    const QPoint pos = event->localPos().toPoint();
    dropStaleGhosts();

    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    QEffectHeadTailChunk* effect = nullptr;
    d->moveState = mouseBlockDown(pos, &track, &block, &effect);
    const bool editable = d->view->trackIsEditEnable(track);
    if (editable && block) {
        d->pressBlock = block;
        d->pressHeadTail = effect;
        return mouseBlockDownOperate(event);
    }
    if (editable) {
        if (event->button() == Qt::LeftButton) {
            resetBlockCheckState();
            resetEffectCheckState();
            update();
        }
        return false;
    }
    if (!track && event->button() != Qt::LeftButton)
        return false;
    resetPressEvent(event);
    resetEffectCheckState();
    return false;
}

void QTLMediaBlockEvent::resetPressEvent(QMouseEvent* event)
{
    d->pressBlock = nullptr;
    if (!multiSelect(event->modifiers()))
        resetBlockCheckState();
    update();
}

void QTLMediaBlockEvent::resetEffectCheckState()
{
    d->pressHeadTail = nullptr;
    d->view->resetEffectCheckState();
}

bool QTLMediaBlockEvent::mouseBlockDownOperate(QMouseEvent* event)
{
    if ((!d->pressBlock && !d->pressHeadTail) || d->moveState == MoveNone)
        return false;
    const bool multi = multiSelect(event->modifiers());
    switch (d->moveState) {
    case MoveLeftEdge:
    case MoveRightEdge:
        mousePressBlockCheckChange(multi, d->pressBlock);
        break;
    case MoveBody:
        if (!d->pressHeadTail)
            mousePressBlockCheckChange(multi, d->pressBlock);
        else if (event->button() == Qt::RightButton)
            selectPressEffect(multi);
        // A left press inside an effect waits: the release toggles it, a move moves the block.
        break;
    case MoveHeadEdge:
    case MoveTailEdge:
        if (!d->pressHeadTail)
            return false;
        selectPressEffect(multi);
        break;
    default:
        break;
    }
    if (event->button() == Qt::LeftButton) {
        if (d->pressSerial >= kLastPressSerial)
            d->pressSerial = 0;
        ++d->pressSerial;
        if (QRNTLUndoManager* undo = undoManager())
            undo->setCurrtCommand(nullptr);
        QPoint pos = event->localPos().toPoint();
        initBlockPressOperate(pos);
        showBlockInfo();
    }
    return true;
}

void QTLMediaBlockEvent::selectPressEffect(bool multi)
{
    QEffectHeadTailChunk* effect = d->pressHeadTail;
    resetBlockCheckState();
    if (effect->GetCheck() != 2 && !multi)
        d->trackManager->setEffectBlockCheck(false);
    effect->SetCheck(2);
    if (QTLHeadTailManager* manager = d->view->headTailManager())
        manager->headTailCheckStateChanged();
    update();
}

bool QTLMediaBlockEvent::mousePressBlockCheckChange(bool multi, QMediaBlockChunk* block)
{
    if (!block)
        return false;
    resetEffectCheckState();
    const int before = block->GetCheck();
    block->setTempCheckState(before);
    if (multi) {
        block->SetCheck(2);
    } else if (before != 2) {
        d->trackManager->trackChunks()->setCheckAllItem(false);
        block->SetCheck(2);
    }
    // A selected block keeps the whole selection, so that a drag moves all of it.
    if (before != 2)
        d->trackManager->checkStateChanged();
    update();
    return true;
}

void QTLMediaBlockEvent::initBlockPressOperate(QPoint& pos)
{
    d->pressPos = contentPoint(pos);
    d->lastGlobalPos = d->pressPos;
    d->view->saveBlockPressPos(true);
    saveBlockPressMaxTime();
    const QModelIndex index = indexAt(pos);
    d->pressIndex = (index.row() >= 0 && index.column() >= 0 && index.model()) ? index : QModelIndex();
}

void QTLMediaBlockEvent::saveBlockPressMaxTime()
{
    d->maxEndSelected = nullptr;
    d->maxEndUnselected = nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block)
                continue;
            QMediaBlockChunk*& latest = isSelected(block) ? d->maxEndSelected : d->maxEndUnselected;
            if (!latest || blockEnd(block) > blockEnd(latest))
                latest = block;
        }
    }
}

qint64 QTLMediaBlockEvent::currentMaxEnd()
{
    const qint64 selected = d->maxEndSelected ? blockEnd(d->maxEndSelected) : 0;
    const qint64 unselected = d->maxEndUnselected ? blockEnd(d->maxEndUnselected) : 0;
    return std::max(selected, unselected);
}

void QTLMediaBlockEvent::updatePlayMaxTime() { d->trackManager->updateMaxTime(currentMaxEnd()); }

// Drag.
bool QTLMediaBlockEvent::mouseMoveEvent(QMouseEvent* event) { return mouseMoveBlockOperate(event); }

bool QTLMediaBlockEvent::mouseMoveBlockOperate(QMouseEvent* event)
{
    if (!d->leftPressed || d->moveState == MoveNone) {
        hoverCursor(event);
        return false;
    }
    d->mouseOperating = true;
    const bool directMode = d->view->blockOperateMode() == QTrackView::BlockOperateDirect;
    if (!directMode && (d->moveState == MoveBody || d->moveState == MoveLeftEdge || d->moveState == MoveRightEdge))
        startMoveChunkInit();
    switch (d->moveState) {
    case MoveLeftEdge:
    case MoveRightEdge:
        emit d->view->emitStartResize();
        if (d->moveState == MoveLeftEdge)
            mouseGlobalMoveLeftBlockEvent(event);
        else
            mouseGlobalMoveRightBlockEvent(event);
        showBlockInfo();
        if (!d->view->isBlockAbutSortEnable())
            updataMoveCommands();
        break;
    case MoveBody:
        if (d->pressHeadTail) {
            // The press inside an effect becomes a press on its block.
            const bool control = onlyModifier(event->modifiers(), Qt::ControlModifier);
            if (control)
                d->ctrlHeld = true;
            mousePressBlockCheckChange(control, d->pressBlock);
            QPoint pos = d->pressPos - QPoint(hScrollValue(), vScrollValue());
            initBlockPressOperate(pos);
        }
        mouseGlobalMoveBlockEvent(event);
        if (directMode)
            updataMoveCommands();
        break;
    case MoveHeadEdge:
    case MoveTailEdge:
        mouseGlobalMoveResizeTranEvent(event);
        showBlockInfo();
        updataMoveCommands();
        break;
    default:
        break;
    }
    autoScrollStartStop(event);
    d->trackManager->trackOpeateChange();
    if (!d->operateTimer.isActive())
        d->operateTimer.start(kOperateInterval, this);
    return true;
}

void QTLMediaBlockEvent::updataMoveCommands()
{
    QRNTLUndoManager* undo = undoManager();
    if (d->dragFile || !undo || !undo->undoStack())
        return;
    std::vector<QMediaBlockChunk*> blocks;
    std::vector<QEffectHeadTailChunk*> effects;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block)
                continue;
            if (isSelected(block))
                blocks.push_back(block);
            QEffectController* controller = block->getEffectController();
            for (bool head : {true, false}) {
                QEffectHeadTailChunk* effect = controller->getHeadTail(head);
                if (effect && isSelected(effect))
                    effects.push_back(effect);
            }
        }
    }
    if (blocks.empty() && effects.empty())
        return;
    // The first command of a press stays the parent of what the release records; later
    // ones merge into it and are deleted by the push.
    const bool first = !undo->currtCommand();
    QUndoCommand* command = nullptr;
    undo->pushCommand(
        [&]() -> QUndoCommand* {
            if (!blocks.empty())
                command = new RNTLMediaMoveCommands(timeline(), blocks, d->moveState, d->pressSerial);
            else
                command = new RNTLHeadTailMoveCommand(timeline(), effects, d->pressSerial);
            return command;
        },
        QRNTLUndoManager::WhenStackExists);
    if (first)
        undo->setCurrtCommand(command);
}

void QTLMediaBlockEvent::updateOperateBlock()
{
    const QPoint pos = contentPoint(viewport()->mapFromGlobal(QCursor::pos()));
    if (pos.x() == d->lastGlobalPos.x())
        return;
    d->lastGlobalPos = pos;
    if (d->moveState == MoveHeadEdge || d->moveState == MoveTailEdge) {
        qDebug() << "headTail Duration change----->" << d->moveState;
        QTLHeadTailManager* manager = d->view->headTailManager();
        if (!manager)
            return;
        std::vector<IBaseChunk*> selected;
        manager->getHeadTailSelectList(selected);
        for (IBaseChunk* chunk : selected) {
            if (auto* effect = dynamic_cast<QEffectHeadTailChunk*>(chunk))
                manager->headTailkMoveOperated(effect);
        }
        return;
    }
    const int operation = d->dragFile ? QTrackManager::BlockMoved : d->moveState;
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track || isGapFreeMain(track))
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (block && isSelected(block))
                d->trackManager->blockMoveOperated(block, operation);
        }
    }
}

void QTLMediaBlockEvent::stopOperateTimer()
{
    if (!d->operateTimer.isActive())
        return;
    d->operateTimer.stop();
    updateOperateBlock();
}

// Release.
bool QTLMediaBlockEvent::mouseReleaseEvent(QMouseEvent* event)
{
    const bool directMode = d->view->blockOperateMode() == QTrackView::BlockOperateDirect;
    allMainTrackSort();
    if (directMode)
        stopOperateTimer();
    if (!d->mouseOperating) {
        if (QTLBlockGroupManager* groups = timeline() ? timeline()->groupManager() : nullptr) {
            const bool doubleClick = groups->isDoubleClick();
            groups->finishDoubleChick();
            if (!doubleClick && d->pressBlock && !groups->checkGroupIsCheck(d->pressBlock))
                groups->mediaBlockSelectChange();
        }
    }
    d->pressIndex = QModelIndex();
    QPoint nowhere;
    showBlockTip(false, nowhere, QString());
    if (event->source() == Qt::MouseEventNotSynthesized)
        d->autoScrollTimer.stop();
    const bool handled = mouseBlockUpOperate(event);
    endMoveChunkSet(false);
    if (!directMode)
        stopOperateTimer();
    if (QTLTransitionEventFilter* transitions = d->view->transitionFilter())
        transitions->deleteDisconnectBridge(directMode);
    if (handled) {
        saveUndoOperate();
        if (QRNTLUndoManager* undo = undoManager())
            undo->setCurrtCommand(nullptr);
        if (d->view->moveAutoResizeEnabled()) {
            const int widest = d->view->clacMaxBlackWidth();
            QAbstractSlider* bar = viewHScrollBar();
            if (bar && widest > bar->value() + bar->pageStep())
                d->view->horizontalResizeSection(widest + 10);
        }
    }
    d->moveState = MoveNone;
    return handled;
}

bool QTLMediaBlockEvent::blockMoveRelease(QMouseEvent*)
{
    d->leftPressed = false;
    if (!d->mouseOperating)
        return false;
    d->mouseOperating = false;
    return true;
}

bool QTLMediaBlockEvent::mouseBlockUpOperate(QMouseEvent* event)
{
    emit d->view->emitEndResize();
    if (blockMoveRelease(event))
        return true; // a drag: no click selection
    if ((!d->pressBlock && !d->pressHeadTail) || d->moveState == MoveNone)
        return false;
    const bool multi = multiSelect(event->modifiers());
    const bool left = event->button() == Qt::LeftButton;
    switch (d->moveState) {
    case MoveLeftEdge:
    case MoveRightEdge:
        return true;
    case MoveHeadEdge:
    case MoveTailEdge:
        return d->pressHeadTail != nullptr;
    default:
        break;
    }
    if (d->pressHeadTail) {
        if (left) {
            QEffectHeadTailChunk* effect = d->pressHeadTail;
            const int before = effect->GetCheck();
            resetBlockCheckState();
            if (!multi)
                d->trackManager->setEffectBlockCheck(false);
            effect->SetCheck(before == 0 ? 2 : 0);
            if (QTLHeadTailManager* manager = d->view->headTailManager())
                manager->headTailCheckStateChanged();
        }
        update();
        return true;
    }
    bodyClickSelection(event, d->pressBlock);
    return true;
}

// Control-click toggles against the state before the press; a right click on a selected
// block keeps the selection for its menu.
void QTLMediaBlockEvent::bodyClickSelection(QMouseEvent* event, QMediaBlockChunk* block)
{
    const bool multi = multiSelect(event->modifiers());
    const bool left = event->button() == Qt::LeftButton;
    QTreeNode* root = d->trackManager->trackChunks();
    const int selectedBefore = root->getCheckCount();
    if (multi) {
        block->SetCheck(left ? (block->getTempCheckState() == 0 ? 2 : 0) : 2);
    } else if (left || block->getTempCheckState() != 2) {
        root->setCheckAllItem(false);
        block->SetCheck(2);
    }
    if (root->getCheckCount() != selectedBefore)
        d->trackManager->checkStateChanged();
    update();
}

void QTLMediaBlockEvent::selectAtPress(QMouseEvent* event, QMediaBlockChunk* block)
{
    block->setTempCheckState(block->GetCheck());
    if (multiSelect(event->modifiers())) {
        block->SetCheck(2);
    } else if (block->GetCheck() != 2) {
        d->trackManager->trackChunks()->setCheckAllItem(false);
        block->SetCheck(2);
    }
    d->pressBlock = block;
    d->trackManager->checkStateChanged();
    update();
}

// Selection without a gesture, for hosts that drive the view's clicks themselves.
bool QTLMediaBlockEvent::mousePressBlockEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    QTrackItemChunk* track = findTrackItemChunk(pos);
    const bool editable = d->view->trackIsEditEnable(track);
    QMediaBlockChunk* block = editable ? blockUnder(track, pos.x() + hScrollValue()) : nullptr;
    if (block) {
        selectAtPress(event, block);
        return true;
    }
    if ((!track && event->button() != Qt::RightButton) || (track && !editable))
        resetPressEvent(event);
    return false;
}

bool QTLMediaBlockEvent::mouseReleaseBlockEvent(QMouseEvent* event)
{
    bool handled = blockMoveRelease(event);
    if (!handled && d->pressBlock && findTrackItemChunk(event->localPos().toPoint())) {
        bodyClickSelection(event, d->pressBlock);
        handled = true;
    }
    d->pressBlock = nullptr;
    return handled;
}

bool QTLMediaBlockEvent::mousePressBlockAccept(QMouseEvent* event, QMediaBlockChunk* block)
{
    if (event->button() != Qt::LeftButton)
        return true;
    mousePressBlockOpearte(event);
    if (block) {
        selectAtPress(event, block);
    } else if (event->modifiers() == Qt::NoModifier) {
        resetBlockCheckState();
    }
    return true;
}

bool QTLMediaBlockEvent::mousePressBlockOpearte(QMouseEvent* event)
{
    QPoint pos = event->localPos().toPoint();
    initBlockPressOperate(pos);
    QTrackItemChunk* track = findTrackItemChunk(pos);
    if (track && !d->view->trackIsEditEnable(track))
        return false;
    const int x = pos.x() + hScrollValue();
    QMediaBlockChunk* block = blockUnder(track, x);
    d->zoneBlock = block;
    d->zoneHeadTail = nullptr;
    d->moveState = MoveNone;
    if (block) {
        QTimelinePrivate* info = TimelineInfo();
        const int start = block->getVisibleStartX(info, false);
        const int length = block->getVisibleLength(info, false);
        const int w = getPressRespondWidth();
        if (length <= 2 * w)
            d->moveState = x - start > length / 2 ? MoveRightEdge : MoveLeftEdge;
        else if (x - start < w)
            d->moveState = MoveLeftEdge;
        else if (start + length - x <= w)
            d->moveState = MoveRightEdge;
        else
            d->moveState = MoveBody;
        if (d->moveState == MoveBody) {
            QEffectController* effects = block->getEffectController();
            if (QEffectHeadTailChunk* head = effects->getHeadTail(true)) {
                const int edge = start + head->getVisibleLength(info, false);
                if (edge - w <= x && x <= edge) {
                    d->moveState = MoveHeadEdge;
                    d->zoneHeadTail = head;
                }
            }
            QEffectHeadTailChunk* tail = effects->getHeadTail(false);
            if (tail && d->moveState == MoveBody) {
                const int from = start + length - tail->getVisibleLength(info, false);
                if (from <= x && x <= from + w) {
                    d->moveState = MoveTailEdge;
                    d->zoneHeadTail = tail;
                }
            }
        }
    }
    showBlockInfo();
    return true;
}

void QTLMediaBlockEvent::saveUndoOperate()
{
    if (d->moveState == MoveNone)
        return;
    QRNTLUndoManager* undo = undoManager();
    const bool recording = undo && undo->getUndoEable();
    if (recording)
        undo->beginUndoEvents(QStringLiteral("Mouse Release Undo Operate!"));
    if ((d->moveState == MoveLeftEdge || d->moveState == MoveRightEdge) && d->view->audioFilter())
        d->view->audioFilter()->correctSelectMediaFade(d->moveState == MoveLeftEdge);
    d->view->refreshEmptyTrack();
    if (recording)
        undo->endUndoEvents();
}

// Keys, focus, activation.
bool QTLMediaBlockEvent::keyPressEvent(QKeyEvent* event)
{
    if (onlyModifier(event->modifiers(), Qt::ControlModifier))
        d->ctrlHeld = true;
    return false;
}

bool QTLMediaBlockEvent::keyReleaseEvent(QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        d->ctrlHeld = false;
    return false;
}

bool QTLMediaBlockEvent::focusOutEvent(QFocusEvent*)
{
    d->ctrlHeld = false;
    return false;
}

bool QTLMediaBlockEvent::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        d->autoScrollTimer.stop();
    return false;
}

bool QTLMediaBlockEvent::leaveEvent(QEvent*) { return false; }
bool QTLMediaBlockEvent::enterEvent(QEvent*) { return false; }
bool QTLMediaBlockEvent::dragEnterEvent(QDragEnterEvent*) { return false; }
bool QTLMediaBlockEvent::dragMoveEvent(QDragMoveEvent*) { return false; }
bool QTLMediaBlockEvent::dropEvent(QDropEvent*) { return false; }
void QTLMediaBlockEvent::viewportLeaveEvent(QEvent*) { d->view->unsetCursor(); }

void QTLMediaBlockEvent::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == d->operateTimer.timerId())
        updateOperateBlock();
    else if (event->timerId() == d->autoScrollTimer.timerId())
        autoScrollTick();
    else
        QObject::timerEvent(event);
}

// Drag ghosts: the ghost-move mode places them; the gestures only keep the list clean.
std::vector<QMediaBlockChunk*>& QTLMediaBlockEvent::getMoveFakeBlockChunks() { return d->moveFakeBlockChunks; }

void QTLMediaBlockEvent::releaseMoveChunk()
{
    for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks)
        delete ghost;
    d->moveFakeBlockChunks.clear();
}

namespace {

void recordUnder(QRNTLUndoManager* undo, const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make)
{
    if (undo)
        undo->recordCommand(make);
}


qint64 endOf(QMediaBlockChunk* block) { return block->getBlockStartTime() + block->getBlockDuration(); }

QMediaBlockChunk* realOf(QMediaBlockChunk* ghost) { return dynamic_cast<QMediaBlockChunk*>(ghost->getRealBodyChunk()); }

} // namespace

void QTLMediaBlockEvent::startMoveChunkInit()
{
    QRNTimeLineWgt* wgt = timeline();
    if (d->view->blockOperateMode() == QTrackView::BlockOperateDirect || !d->moveFakeBlockChunks.empty() || !wgt)
        return;
    std::vector<qint64>& snaps = d->view->getNearPosList();
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block || block->GetCheck() != 2 || block->getRealBodyChunk())
                continue;
            snaps.push_back(block->getBlockStartTime());
            snaps.push_back(endOf(block));
            QMediaBlockChunk* ghost = wgt->copyCreateBlockChunk(block);
            ghost->setRealBodyChunk(block);
            block->setFakeBodyChunk(ghost);
            d->moveFakeBlockChunks.push_back(ghost);
            ghost->savePressUndoRow(row);
            ghost->savePressUndoValue();
            ghost->savePressValue();
        }
    }
    if (d->moveFakeBlockChunks.empty())
        return;
    d->trackManager->trackChunks()->setCheckAllItem(false);
    for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
        d->trackManager->addTrackBlockChunk(static_cast<QTrackItemChunk*>(realOf(ghost)->getParent()), ghost);
        ghost->SetCheck(2);
    }
}

bool QTLMediaBlockEvent::isOperateChunkLocationChange()
{
    bool moved = false;
    for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
        QMediaBlockChunk* real = realOf(ghost);
        if (!real)
            continue;
        if (ghost->getParent() != real->getParent() || ghost->getBlockDuration() != real->getBlockDuration()
            || ghost->getTrimLeftTimeLeng() != real->getTrimLeftTimeLeng()
            || ghost->getTrimRightTimeLeng() != real->getTrimRightTimeLeng()
            || ghost->getBlockRightAppendLeng() != real->getBlockRightAppendLeng())
            return true;
        moved = moved || ghost->getBlockStartTime() != real->getBlockStartTime();
    }
    if (!moved)
        return false;
    if (!d->view->isBlockAbutSortEnable())
        return true;
    // Abutted tracks change only when the new order leaves a gap or an overlap.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        std::vector<IBaseChunk*> list;
        track->getLocationSortList(list, true, false);
        qint64 sum = 0;
        for (IBaseChunk* chunk : list) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
            if (!block || block->getFakebodyChunk())
                continue;
            QMediaBlockChunk* real = block->getRealBodyChunk() ? realOf(block) : block;
            if (real->getBlockStartTime() != sum)
                return true;
            sum += block->getBlockDuration();
        }
    }
    return false;
}

void QTLMediaBlockEvent::endMoveChunkSet(bool add)
{
    if (d->moveFakeBlockChunks.empty())
        return;
    auto takeGhostsOff = [this] {
        for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
            if (auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent()))
                d->trackManager->removeBlockChunk(track, ghost, false);
        }
    };
    if (!isOperateChunkLocationChange()) {
        for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
            if (QMediaBlockChunk* real = realOf(ghost)) {
                real->setFakeBodyChunk(nullptr);
                real->SetCheck(2);
            }
        }
        takeGhostsOff();
        releaseMoveChunk();
        update();
        return;
    }

    QRNTimeLineWgt* wgt = timeline();
    QRNTLUndoManager* undo = undoManager();
    RNTLMediaMoveRelaseCommands* release = nullptr;
    const bool recorded = undo && undo->pushCommand(
        [&]() -> QUndoCommand* {
            release = new RNTLMediaMoveRelaseCommands(wgt);
            release->setText(QStringLiteral("endMoveChunkSet"));
            return release;
        },
        QRNTLUndoManager::WhenStackExists);
    if (recorded && !undo->currtCommand())
        undo->setCurrtCommand(release);
    QTLMotionManager* motions = d->view->motionManager();
    const bool event = undo && undo->getUndoEable();
    if (event)
        undo->beginUndoEvents(QStringLiteral("endMoveChunkSet Undo Operate!"));
    const bool abut = d->view->isBlockAbutSortEnable();

    if (!abut) {
        // A ghost dropped into a block cuts it; the rest of the track moves right past the ghosts.
        for (int row = 0; row < rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            if (!track)
                continue;
            std::vector<QMediaBlockChunk*> ghosts;
            for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
                if (ghost->getParent() == track)
                    ghosts.push_back(ghost);
            }
            if (ghosts.empty())
                continue;
            std::sort(ghosts.begin(), ghosts.end(), [](QMediaBlockChunk* a, QMediaBlockChunk* b) {
                return a->getBlockStartTime() < b->getBlockStartTime();
            });
            const qint64 spanStart = ghosts.front()->getBlockStartTime();
            qint64 spanEnd = spanStart;
            for (QMediaBlockChunk* ghost : ghosts)
                spanEnd = std::max(spanEnd, endOf(ghost));
            const qint64 unselectedEnd = d->maxEndUnselected ? endOf(d->maxEndUnselected) : 0;
            if (QMediaBlockChunk* cut = d->view->getApartTrackMediaForTime(track, spanStart, false)) {
                QList<QMediaBlockChunk*> list{cut};
                d->view->cutApartMediaListForTime(list, spanStart, false, ghosts.front(), false);
            }
            std::vector<IBaseChunk*> list;
            track->getLocationSortList(list, true, false);
            qint64 shift = 0;
            bool shifting = false;
            for (IBaseChunk* chunk : list) {
                auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
                if (!block || block->getRealBodyChunk() || block->getFakebodyChunk())
                    continue;
                const qint64 start = block->getBlockStartTime();
                if (!shifting && std::max(start, spanStart) < std::min(endOf(block), spanEnd)) {
                    shifting = true;
                    shift = spanEnd - start;
                }
                const RNTLMediaTimeInfo times = RNTLMediaTimeInfo::movedTo(block, start + shift);
                recordUnder(undo, [&](QUndoCommand* parent) {
                    return new RNTLSetMediaTimeCommand(wgt, block, times, QTrackManager::BlockMoved, parent);
                });
                block->setBlockStartTime(start + shift);
                if (endOf(block) > unselectedEnd)
                    d->maxEndUnselected = block;
                d->trackManager->blockMoveOperated(block, QTrackManager::BlockMoved);
            }
        }
    }

    std::vector<QMediaBlockChunk*> placed;
    for (QMediaBlockChunk* ghost : d->moveFakeBlockChunks) {
        QMediaBlockChunk* real = realOf(ghost);
        auto* track = dynamic_cast<QTrackItemChunk*>(ghost->getParent());
        if (!real || !track)
            continue;
        auto* from = dynamic_cast<QTrackItemChunk*>(real->getParent());
        real->setBlockStartTime(ghost->getBlockStartTime());
        if (from != track) {
            if (from)
                d->trackManager->removeBlockChunk(from, real, false);
            d->trackManager->addTrackBlockChunk(track, real);
        }
        if (abut) {
            real->setBlockDuration(ghost->getBlockDuration());
            real->setTrimLeftTimeLeng(ghost->getTrimLeftTimeLeng());
            real->setTrimRightTimeLeng(ghost->getTrimRightTimeLeng());
        }
        real->setFakeBodyChunk(nullptr);
        real->SetCheck(2);
        placed.push_back(real);
    }
    if (add) {
        for (QMediaBlockChunk* block : placed) {
            if (undo)
                undo->recordCommand([&](QUndoCommand* parent) { return new RNTLAddMediaCommand(wgt, block, parent); },
                                    QRNTLUndoManager::WhenStackExists);
            if (motions)
                motions->synchrAddMotionUndoCommand(block);
        }
    } else if (!placed.empty()) {
        if (undo)
            undo->recordCommand(
                [&](QUndoCommand* parent) {
                    return new RNTLMediaMoveCommands(wgt, placed, d->moveState, d->pressSerial, parent);
                },
                QRNTLUndoManager::WhenStackExists);
    }
    if (abut) {
        for (int row = 0; row < rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            if (trackAutoResort(track)) {
                d->trackManager->trackMediaSortChange(track);
                if (release)
                    release->setEmitTrackSort(true);
            }
        }
    }
    if (event)
        undo->endUndoEvents();
    takeGhostsOff();
    if (abut) {
        d->trackManager->updateMaxTime(-1);
        d->view->resizeMaxWidth();
    } else {
        updatePlayMaxTime();
    }
    releaseMoveChunk();
    update();
}

bool QTLMediaBlockEvent::trackAutoResort(QTrackItemChunk* track)
{
    if (!track)
        return false;
    std::vector<IBaseChunk*> list;
    track->getLocationSortList(list, true, d->moveState == MoveLeftEdge);
    if (list.empty())
        return false;
    qDebug() << "----QTLMediaBlockEvent::trackAutoResort----";
    QTLBlockEditor(d->trackManager, undoManager(), timeline()).layEndToEnd(list);
    update();
    return d->view->isBlockAbutSortEnable() && !track->isSameMediaSort();
}

// Moves.
bool QTLMediaBlockEvent::mouseGlobalMoveBlockEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(QPoint(0, qRound(event->localPos().y())));
    if (index.row() >= 0 && index.column() >= 0 && index.model() && d->pressIndex.isValid()
        && index.row() != d->pressIndex.row()) {
        const int offset = index.row() - d->pressIndex.row();
        if (isCanGlobalVerticalMove(offset, event)) {
            vertiacalMoveToRow(offset);
            d->pressIndex = index;
            update();
        }
    }
    globalhorizontalMove(event);
    blockNearOperate(event, OperateMove);
    if (d->view->blockOperateMode() == QTrackView::BlockOperateDirect)
        updatePlayMaxTime();
    update();
    return true;
}

bool QTLMediaBlockEvent::isCanGlobalVerticalMove(int rowOffset, QMouseEvent* event)
{
    if (!d->view->isMediaSwapTrackEnable())
        return false;
    QTimelinePrivate* info = TimelineInfo();
    const int x = std::max(contentPoint(event->localPos().toPoint()).x(), 0);
    const qint64 dt = info->PosConvertTime(x - d->pressPos.x());
    const bool ghost =
        d->view->blockOperateMode() == QTrackView::BlockOperateGhost && !d->moveFakeBlockChunks.empty();
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* source = trackOfRow(row);
        if (!source)
            continue;
        QTrackItemChunk* target = trackOfRow(row + rowOffset);
        for (QTreeNode* node : source->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block || !isSelected(block))
                continue;
            if (!target) {
                qDebug() << "trackChange is null" << row;
                return false;
            }
            if (target->getIsReverseTrack() || !d->view->trackIsEditEnable(target) || isFixedMain(source))
                return false;
            if (target->getIsMainTrack())
                return !(target->getMainTrackAttribute() & 1);
            if (ghost)
                continue;
            const qint64 start = std::max(block->getPressStartTime() + dt, qint64(0));
            const qint64 end = start + block->getPressDurationTime();
            for (QTreeNode* otherNode : target->getChildrenList()) {
                auto* other = dynamic_cast<QMediaBlockChunk*>(otherNode);
                if (other && !isSelected(other)
                    && std::max(start, other->getBlockStartTime()) < std::min(end, blockEnd(other)))
                    return false;
            }
        }
    }
    return true;
}

bool QTLMediaBlockEvent::vertiacalMoveToRow(int rowOffset)
{
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* source = trackOfRow(row);
        QTrackItemChunk* target = trackOfRow(row + rowOffset);
        if (!source || !target)
            continue;
        // Arrivals wait in the target's list so that no block moves twice in one step.
        for (int i = 0; i < source->getChildrenCount();) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(source->getChildren(i));
            if (block && isSelected(block)) {
                d->trackManager->removeBlockChunk(source, block, false);
                target->addTempBlock(block);
            } else {
                ++i;
            }
        }
    }
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        const QList<QTreeNode*> arrived = track->getTempBlock();
        for (QTreeNode* node : arrived) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            d->trackManager->addTrackBlockChunk(track, block);
            block->SetCheck(2);
        }
        track->clearTempBlockList();
    }
    return true;
}

bool QTLMediaBlockEvent::globalhorizontalMove(QMouseEvent* event)
{
    QTimelinePrivate* info = TimelineInfo();
    QPoint pos = event->localPos().toPoint();
    const QPoint global = d->view->viewGlobalPos(pos);
    const int pixels = global.x() - d->pressPos.x();
    const qint64 dt = info->PosConvertTime(pixels);
    std::vector<rangePoint> ranges{pixels > 0 ? rangePoint{0, dt} : rangePoint{dt, 0}};
    const bool ghost =
        d->view->blockOperateMode() == QTrackView::BlockOperateGhost && !d->moveFakeBlockChunks.empty();
    for (int row = 0; row < rowCount() && !ranges.empty(); ++row)
        getMoveEnableRange(trackOfRow(row), ranges, d->pressPos.x(), global.x(), ghost);

    qint64 offset = 0;
    qint64 otherEnd = 0;
    if (!ranges.empty()) {
        const rangePoint last = ranges.back();
        offset = dt > 0 ? last.high : last.low;
        otherEnd = dt > 0 ? last.low : last.high;
    }
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (block && isSelected(block))
                block->setBlockStartTime(block->getPressStartTime() + offset);
        }
    }
    // A jump over an obstacle: later steps count from the new place.
    if (otherEnd != 0) {
        d->pressPos = global;
        d->view->saveBlockPressPos(false);
    }
    return true;
}

void QTLMediaBlockEvent::getMoveEnableRange(QTrackItemChunk* track, std::vector<rangePoint>& ranges, int pressX,
                                            int currentX, bool ghost)
{
    if (!track)
        return;
    const qint64 dt = TimelineInfo()->PosConvertTime(currentX - pressX);
    const std::vector<QMediaBlockChunk*> list = blocksInOrder(track, dt > 0);
    const qint64 fixed = fixedTimeLenght();
    const bool obstacles = !track->getIsMainTrack() && !ghost;
    for (QMediaBlockChunk* block : list) {
        if (!isSelected(block))
            continue;
        const qint64 pressStart = block->getPressStartTime();
        const qint64 duration = block->getPressDurationTime();
        // The span the block sweeps between its press place and its wanted place.
        qint64 lo = std::max(pressStart + std::min(dt, qint64(0)), qint64(0));
        qint64 hi = pressStart + std::max(dt, qint64(0)) + duration;
        if (fixed != 0 && hi >= fixed)
            hi = fixed;
        std::vector<rangePoint> free;
        bool usedUp = false;
        for (QMediaBlockChunk* other : list) {
            if (!obstacles || lo + duration > hi)
                break;
            if (isSelected(other))
                continue;
            const qint64 otherStart = other->getBlockStartTime();
            const qint64 otherEnd = blockEnd(other);
            if (std::max(otherStart, lo) >= std::min(otherEnd, hi))
                continue;
            if (dt > 0) {
                if (otherStart - duration >= lo)
                    free.push_back({lo, otherStart - duration});
                if (otherEnd < hi) {
                    lo = otherEnd;
                } else {
                    usedUp = true;
                    break;
                }
            } else {
                if (otherEnd + duration <= hi)
                    free.push_back({otherEnd, hi - duration});
                if (otherStart > lo) {
                    hi = otherStart;
                } else {
                    usedUp = true;
                    break;
                }
            }
        }
        if (!usedUp && lo + duration <= hi)
            free.push_back({lo, hi - duration});

        std::vector<rangePoint> narrowed;
        for (const rangePoint& place : free) {
            const qint64 a = place.low - pressStart;
            const qint64 b = place.high - pressStart;
            for (const rangePoint& allowed : ranges) {
                const rangePoint both{std::max(a, allowed.low), std::min(b, allowed.high)};
                if (both.low <= both.high)
                    narrowed.push_back(both);
            }
        }
        ranges.swap(narrowed);
        if (ranges.empty())
            return;
    }
}

bool QTLMediaBlockEvent::dragMoveBlockEvent(QMouseEvent* event)
{
    mouseGlobalMoveBlockEvent(event);
    if (!d->operateTimer.isActive()) {
        d->operateTimer.start(kOperateInterval, this);
        updateOperateBlock();
    }
    return true;
}

bool QTLMediaBlockEvent::dropBlockEvent(QDropEvent*)
{
    stopOperateTimer();
    return true;
}

bool QTLMediaBlockEvent::dragLeaveEvent(QDragLeaveEvent*)
{
    stopOperateTimer();
    d->pressIndex = QModelIndex();
    return false;
}

void QTLMediaBlockEvent::allMainTrackSort()
{
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (track && isGapFreeMain(track))
            mainTrackResort(track);
    }
}

void QTLMediaBlockEvent::mainTrackResort(QTrackItemChunk* track)
{
    if (!track)
        return;
    const int operation = d->dragFile ? QTrackManager::BlockMoved : d->moveState;
    qint64 position = 0;
    for (QMediaBlockChunk* block : blocksInOrder(track, true)) {
        if (block->getBlockStartTime() != position)
            block->setBlockStartTime(position);
        d->trackManager->blockMoveOperated(block, operation);
        position += block->getBlockDuration();
    }
    update();
    d->trackManager->updateMaxTime(-1);
}

// Trims.
qint64 QTLMediaBlockEvent::pressOffset(QMouseEvent* event)
{
    QPoint pos = event->localPos().toPoint();
    return TimelineInfo()->PosConvertTime(d->view->viewGlobalPos(pos).x() - d->pressPos.x());
}

void QTLMediaBlockEvent::eachSelectedInOrder(
    bool ascending, const std::function<void(QTrackItemChunk*, const std::vector<QMediaBlockChunk*>&, size_t)>& visit)
{
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        const std::vector<QMediaBlockChunk*> list = blocksInOrder(track, ascending);
        for (size_t i = 0; i < list.size(); ++i) {
            if (isSelected(list[i]))
                visit(track, list, i);
        }
    }
}

bool QTLMediaBlockEvent::mouseGlobalMoveLeftBlockEvent(QMouseEvent* event)
{
    const qint64 dt = pressOffset(event);
    const bool abut = d->view->isBlockAbutSortEnable();
    const bool rightAppend = d->view->getRightAppendEnable();
    QTLHeadTailEventFilter* headTail = d->view->headTailFilter();
    // Descending: the blocks after one in the list lie to its left.
    eachSelectedInOrder(false, [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        const qint64 end = block->getPressStartTime() + block->getPressDurationTime();
        const qint64 want = block->getPressDurationTime() - dt;
        const qint64 sourceLongest = block->getPressTrimLeftTimeLeng() + block->getPressDurationTime();
        qint64 duration = block->stretchEnable() ? want : std::min(want, sourceLongest);
        if (!abut && !track->getIsMainTrack()) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (blockEnd(list[j]) >= end - duration) {
                    duration = end - blockEnd(list[j]);
                    break;
                }
            }
        }
        const bool include = !(headTail && headTail->getIsChangeRatioFollowParent(block));
        qint64 minimum = block->getMinimumDurationNoEffect(include);
        if (rightAppend && duration < block->getBlockRightAppendLeng())
            minimum += block->getBlockRightAppendLeng();
        duration = std::max(duration, minimum);
        if (block->getMaximumDuration() > 0)
            duration = std::min(duration, block->getMaximumDuration());
        qint64 newEnd = end;
        if (duration > end) {
            // A block never starts before time 0, on a main track neither.
            if (abut && (!track->getIsMainTrack() || isFixedMain(track)))
                newEnd = duration;
            else
                duration = end;
        }
        block->setBlockStartTime(newEnd - duration);
        block->setBlockDuration(duration);
        if (!block->stretchEnable())
            block->setTrimLeftTimeLeng(sourceLongest - duration);
    });
    blockNearOperate(event, OperateLeftEdge);
    update();
    return true;
}

namespace {
// The trims of a block whose end moved: past the source end only with right-append on.
void setEndTrims(QMediaBlockChunk* block, qint64 duration, qint64 sourceLongest, bool rightAppend)
{
    if (block->stretchEnable())
        return;
    qint64 trimRight = sourceLongest - duration;
    qint64 append = 0;
    if (rightAppend) {
        const qint64 x = block->getTrimLeftTimeLeng() + duration;
        const qint64 source = block->getSourceDuration();
        trimRight = x <= source ? source - x : 0;
        append = x > source ? x - source : 0;
    }
    block->setTrimRightTimeLeng(trimRight);
    block->setBlockRightAppendLeng(append);
}
} // namespace

bool QTLMediaBlockEvent::mouseGlobalMoveRightBlockEvent(QMouseEvent* event)
{
    const qint64 dt = pressOffset(event);
    const bool abut = d->view->isBlockAbutSortEnable();
    const bool rightAppend = d->view->getRightAppendEnable();
    const qint64 fixed = fixedTimeLenght();
    QTLHeadTailEventFilter* headTail = d->view->headTailFilter();
    // Ascending: the blocks after one in the list lie to its right.
    eachSelectedInOrder(true, [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        const qint64 pressStart = block->getPressStartTime();
        const qint64 want = block->getPressDurationTime() + dt;
        const qint64 sourceLongest = block->getPressTrimRightTimeLeng() + block->getPressDurationTime();
        qint64 duration = (block->stretchEnable() || rightAppend || want <= sourceLongest) ? want : sourceLongest;
        if (!abut && !track->getIsMainTrack()) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (list[j]->getBlockStartTime() <= pressStart + duration) {
                    duration = list[j]->getBlockStartTime() - pressStart;
                    break;
                }
            }
        }
        const bool include = !(headTail && headTail->getIsChangeRatioFollowParent(block));
        duration = std::max(duration, block->getMinimumDurationNoEffect(include));
        if (block->getMaximumDuration() > 0)
            duration = std::min(duration, block->getMaximumDuration());
        if (fixed > 0 && block->getBlockStartTime() + duration >= fixed)
            duration = fixed - block->getBlockStartTime();
        block->setBlockDuration(duration);
        setEndTrims(block, duration, sourceLongest, rightAppend);
    });
    blockNearOperate(event, OperateRightEdge);
    updatePlayMaxTime();
    update();
    return true;
}

bool QTLMediaBlockEvent::mouseGlobalMoveResizeTranEvent(QMouseEvent* event)
{
    const qint64 dt = pressOffset(event);
    const qint64 sign = (d->pressHeadTail && d->pressHeadTail->getIsHeadHeadTail()) ? 1 : -1;
    auto resize = [sign, dt](QEffectHeadTailChunk* effect, qint64 limit) {
        if (effect->getMaximumDuration() > 0)
            limit = std::min(limit, effect->getMaximumDuration());
        qint64 duration = effect->getPressDurationTime() + sign * dt;
        duration = std::max(duration, effect->getMinimumDuration());
        duration = std::min(duration, limit); // the limit wins over the minimum
        effect->setBlockDuration(duration);
        effect->syncHeadTailTimeToRatio();
    };
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : blocksInOrder(track, false)) {
            QEffectController* controller = block->getEffectController();
            QEffectHeadTailChunk* head = controller->getHeadTail(true);
            QEffectHeadTailChunk* tail = controller->getHeadTail(false);
            if (head && isSelected(head))
                resize(head, block->getBlockDuration() - (tail ? tail->getBlockDuration() : 0));
            if (tail && isSelected(tail))
                resize(tail, block->getBlockDuration() - (head ? head->getBlockDuration() : 0));
        }
    }
    update();
    return true;
}

// Snapping.
void QTLMediaBlockEvent::blockNearOperate(QMouseEvent* event, MouseBlockOperate operate)
{
    if (onlyModifier(event->modifiers(), Qt::ControlModifier))
        d->ctrlHeld = true;
    if (!d->view->blockMagnetEable() || d->ctrlHeld)
        return;
    std::vector<qint64> times;
    getBlockTimeList(times, true, operate);
    const qint64 offset = fineBlockNearOffest(d->view->getNearPosList(), times);
    if (offset != 0 && TimelineInfo()->timeConvertVisiblePos(std::llabs(offset)) <= kSnapPixels)
        blockOffestToTime(offset, operate);
}

void QTLMediaBlockEvent::getBlockTimeList(std::vector<qint64>& times, bool selected, MouseBlockOperate operate)
{
    const qint64 fixed = fixedTimeLenght();
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block || isSelected(block) != selected)
                continue;
            const qint64 start = block->getBlockStartTime();
            const qint64 end = blockEnd(block);
            // An edge held at time 0, at its minimum or at the fixed length snaps nowhere.
            if (operate == OperateLeftEdge && start <= 0) {
                times.clear();
                return;
            }
            if (operate == OperateRightEdge
                && (block->getBlockDuration() <= block->getMinimumDuration() || (fixed > 0 && end >= fixed))) {
                times.clear();
                return;
            }
            if (!(selected && operate == OperateRightEdge))
                times.push_back(start);
            if (!(selected && operate == OperateLeftEdge))
                times.push_back(end);
        }
    }
}

qint64 QTLMediaBlockEvent::fineBlockNearOffest(std::vector<qint64>& candidates, std::vector<qint64>& times)
{
    qint64 best = 0;
    bool found = false;
    for (qint64 candidate : candidates) {
        for (qint64 time : times) {
            const qint64 difference = time - candidate;
            if (!found || std::llabs(difference) < std::llabs(best)) {
                best = difference;
                found = true;
            }
        }
    }
    return best;
}

void QTLMediaBlockEvent::blockOffestToTime(qint64 offset, MouseBlockOperate operate)
{
    if (offset == 0 || rowCount() == 0)
        return;
    if (operate == OperateMove) {
        for (int row = 0; row < rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
                auto* block = dynamic_cast<QMediaBlockChunk*>(node);
                if (block && isSelected(block))
                    block->setBlockStartTime(block->getBlockStartTime() - offset);
            }
        }
        return;
    }
    const bool abut = d->view->isBlockAbutSortEnable();
    const bool rightAppend = d->view->getRightAppendEnable();
    const qint64 fixed = fixedTimeLenght();
    const qint64 distance = std::llabs(offset);
    // From the blocks' current values: the step placed them from the press already.
    eachSelectedInOrder(operate == OperateRightEdge,
                        [&](QTrackItemChunk* track, const std::vector<QMediaBlockChunk*>& list, size_t i) {
        QMediaBlockChunk* block = list[i];
        const bool neighbours = !abut && !track->getIsMainTrack();
        const qint64 start = block->getBlockStartTime();
        const qint64 duration = block->getBlockDuration();
        const qint64 end = start + duration;
        if (operate == OperateLeftEdge) {
            const qint64 want = duration + offset;
            const qint64 sourceLongest = duration + block->getTrimLeftTimeLeng();
            qint64 n = (want <= sourceLongest || block->stretchEnable()) ? want : sourceLongest;
            if (neighbours) {
                for (size_t j = i + 1; j < list.size(); ++j) {
                    if (blockEnd(list[j]) >= start - distance) {
                        n = end - blockEnd(list[j]);
                        break;
                    }
                }
            }
            qint64 minimum = block->getMinimumDuration();
            if (rightAppend && n < block->getBlockRightAppendLeng())
                minimum += block->getBlockRightAppendLeng();
            n = std::max(n, minimum);
            if (block->getMaximumDuration() > 0)
                n = std::min(n, block->getMaximumDuration());
            n = std::min(n, end);
            block->setBlockStartTime(end - n);
            block->setBlockDuration(n);
            if (!block->stretchEnable())
                block->setTrimLeftTimeLeng(sourceLongest - n);
            return;
        }
        const qint64 want = duration - offset;
        const qint64 sourceLongest = duration + block->getTrimRightTimeLeng();
        qint64 n = (want <= sourceLongest || rightAppend || block->stretchEnable()) ? want : sourceLongest;
        if (neighbours) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (list[j]->getBlockStartTime() <= end + distance) {
                    n = list[j]->getBlockStartTime() - start;
                    break;
                }
            }
        }
        n = std::max(n, block->getMinimumDuration());
        if (block->getMaximumDuration() > 0)
            n = std::min(n, block->getMaximumDuration());
        if (fixed > 0 && start + n >= fixed)
            n = fixed - start;
        block->setBlockDuration(n);
        setEndTrims(block, n, sourceLongest, rightAppend);
    });
}

// Feedback.
void QTLMediaBlockEvent::hoverCursor(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    QTrackItemChunk* track = trackOfIndex(index);
    if (!track)
        return;
    if (!d->view->trackIsEditEnable(track)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    QTimelinePrivate* info = TimelineInfo();
    const int x = pos.x() + hScrollValue();
    QMediaBlockChunk* block = nullptr;
    for (QTreeNode* node : track->getChildrenList()) {
        auto* candidate = dynamic_cast<QMediaBlockChunk*>(node);
        if (!candidate)
            continue;
        const int start = candidate->getVisibleStartX(info, false);
        if (start <= x && x < start + candidate->getVisibleLength(info, false)) {
            block = candidate;
            break;
        }
    }
    if (!block) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int start = block->getVisibleStartX(info, false);
    const int end = start + block->getVisibleLength(info, false);
    const int w = getPressRespondWidth();
    if (std::abs(x - start) < w || std::abs(x - end) <= w) {
        setCursor(Qt::SizeHorCursor);
        return;
    }
    std::vector<rangePoint> zones;
    findTrannBlockMoveRange(block, zones);
    for (const rangePoint& zone : zones) {
        if (zone.low <= x && x < zone.high) {
            setCursor(Qt::SplitHCursor);
            return;
        }
    }
    setCursor(Qt::ArrowCursor);
}

void QTLMediaBlockEvent::findTrannBlockMoveRange(QMediaBlockChunk* block, std::vector<rangePoint>& ranges)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!block || !info)
        return;
    QEffectController* controller = block->getEffectController();
    const int start = block->getVisibleStartX(info, false);
    const int length = block->getVisibleLength(info, false);
    const int W = getPressHTEffRespondWidth();
    if (QEffectHeadTailChunk* head = controller->getHeadTail(true)) {
        const int edge = head->getIsHeadHeadTail() ? start + head->getVisibleLength(info, false) : start + length;
        ranges.push_back({edge - W - 2, edge});
    }
    if (QEffectHeadTailChunk* tail = controller->getHeadTail(false)) {
        const int from = tail->getIsHeadHeadTail() ? 0 : start + length - tail->getVisibleLength(info, false);
        ranges.push_back({from, from + W + 2});
    }
}

void QTLMediaBlockEvent::showBlockInfo()
{
    const int state = d->moveState;
    if (state == MoveNone || state == MoveBody || !d->resizeTipEnable || !d->pressIndex.isValid())
        return;
    QTimelinePrivate* info = TimelineInfo();
    QMediaBlockChunk* block = d->pressBlock;
    if (!block || !info)
        return;
    int y = visualRect(d->pressIndex).bottom() + 5;
    const int viewWidth = viewport()->width();
    const int viewHeight = viewport()->height();
    const int tipWidth = d->tipWidget->width();
    const int tipHeight = d->tipWidget->height();
    auto place = [&](int x) {
        x = std::max(x, 0);
        if (x + tipWidth > viewWidth)
            x = viewWidth - tipWidth;
        y = std::max(y, 0);
        if (y + tipHeight > viewHeight)
            y = viewHeight - tipHeight - 2;
        return QPoint(x, y);
    };
    if (state == MoveLeftEdge || state == MoveRightEdge) {
        if (d->view->isBlockAbutSortEnable() && block->getFakebodyChunk())
            block = static_cast<QMediaBlockChunk*>(block->getFakebodyChunk());
        const int start = block->getVisibleStartX(info, false);
        const int x = start + (state == MoveRightEdge ? block->getVisibleLength(info, false) : 0) + 2 - hScrollValue();
        QPoint pos = place(x);
        showBlockTrimInfo(pos, info->timeConvertSting(block->getBlockStartTime()),
                          info->timeConvertSting(block->getBlockDuration()));
        return;
    }
    QEffectHeadTailChunk* effect = d->pressHeadTail;
    if (!effect)
        return;
    const int start = block->getVisibleStartX(info, false);
    const int l = effect->getVisibleLength(info, false);
    const int edge = effect->getIsHeadHeadTail() ? start + l : start + block->getVisibleLength(info, false) - l;
    QPoint pos = place(edge + 2 - hScrollValue());
    showTranBlockInfo(pos, info->timeConvertSting(effect->getBlockDuration()));
}

void QTLMediaBlockEvent::showBlockTrimInfo(QPoint& pos, QString start, QString duration)
{
    QString text = QStringLiteral("%1 %2\n").arg(QObject::tr("Start Time:"), start);
    text += QStringLiteral("%1 %2").arg(QObject::tr("Duration:"), duration);
    showBlockTip(true, pos, text);
}

void QTLMediaBlockEvent::showTranBlockInfo(QPoint& pos, QString duration)
{
    showBlockTip(true, pos, QStringLiteral("%1 %2").arg(QObject::tr("Duration:"), duration));
}

void QTLMediaBlockEvent::showBlockTip(bool show, QPoint& pos, QString text)
{
    if (!d->tipWidget)
        return;
    if (show) {
        d->tipWidget->setText(text);
        d->tipWidget->move(pos);
    }
    d->tipWidget->setVisible(show);
}

int QTLMediaBlockEvent::autoScrollInterval(int outside)
{
    const int m = std::max(outside, 7);
    return 4900 / (m * m);
}

void QTLMediaBlockEvent::autoScrollStartStop(QMouseEvent* event)
{
    const QRect area(0, 0, viewport()->width(), viewport()->height());
    if (area.contains(event->localPos().toPoint()))
        d->autoScrollTimer.stop();
    else if (!d->autoScrollTimer.isActive())
        d->autoScrollTimer.start(kOperateInterval, this);
}

void QTLMediaBlockEvent::autoScrollTick()
{
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    QMouseEvent move(QEvent::MouseMove, pos, d->view->mapTo(d->view->window(), pos), QCursor::pos(), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    mouseMoveBlockOperate(&move);
    const int right = viewport()->width() - 1;
    const int bottom = viewport()->height() - 1;
    const int outX = std::max(pos.x(), right - pos.x()) - right - 1;
    const int outY = std::max(pos.y(), bottom - pos.y()) - bottom - 1;
    const int outside = std::max(outX, outY);
    if (outside < 0)
        return;
    d->autoScrollTimer.start(autoScrollInterval(outside), this);
    if (outY > 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setSliderPosition(bar->sliderPosition() + (pos.y() < bottom / 2 ? -4 : 4));
    }
    QAbstractSlider* bar = viewHScrollBar();
    if (outX > 0 && bar) {
        if (pos.x() < right / 2) {
            const int content = d->view->horizontalSection();
            if (content - 10 < d->view->clacMaxBlackWidth() || !d->view->moveAutoResizeEnabled())
                bar->setSliderPosition(bar->sliderPosition() - 20);
            else
                d->view->horizontalResizeSection(content - 10);
        } else {
            d->view->resizeMaxWidth();
            bar->setSliderPosition(bar->sliderPosition() + 20);
        }
    }
}
