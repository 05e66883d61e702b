/*
 * Turns the track view's mouse, key, focus and drag events into block selection, block moves, edge
 * trims and head/tail effect resizes. A press classifies the point with mouseBlockDown into a move
 * state, selects from it, and saves the press point and the press ends. Each move then passes on
 * that state to QTLBlockDragEdit, which does the model work, snapping to near positions unless the
 * magnet is off or Ctrl was held. A 100 ms timer reports movement, and a second timer sends
 * synthetic moves while the pointer is outside the viewport. A release commits any ghosts, groups
 * the undo steps, and for a press without a drag applies click selection. The move state, the
 * pressed block and effect, the press point and the press serial carry from press through moves to
 * release, and dragEdit() must be used wherever the view's settings matter.
 */
#include "timeline/view/QTLMediaBlockEvent.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockDragEdit.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/model/QTimelinePrivate.h"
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

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
// In milliseconds: the period of the operate timer, and the first period of the auto-scroll timer.
constexpr int kOperateInterval = 100;
// A snap applies only when the offset converts to at most this many pixels.
constexpr int kSnapPixels = 9;
// The press serial wraps to 0 once it reaches this, then is incremented, so it stays between 1 and
// this value.
constexpr unsigned int kLastPressSerial = 1000001;

// The modifiers must equal the key exactly, so Ctrl+Shift counts as neither key.
bool onlyModifier(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier key) { return modifiers == key; }
bool multiSelect(Qt::KeyboardModifiers modifiers)
{
    // Multi-selection means exactly Ctrl or exactly Shift.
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
    // A persistent index, so the press row stays valid while a vertical move changes the rows.
    QPersistentModelIndex pressIndex;
    QPoint pressPos = QPoint(0, 0);
    QPoint lastGlobalPos = QPoint(0, 0);
    bool mouseOperating = false;
    bool resizeTipEnable = true;
    QBlockTipsWgt* tipWidget = nullptr;
    // The gesture chosen at the press; MoveNone between gestures.
    int moveState = MoveNone;
    bool leftPressed = false;
    // Written by the press classification for hosts; nothing reads them.
    QMediaBlockChunk* zoneBlock = nullptr;
    QEffectHeadTailChunk* zoneHeadTail = nullptr;
    // The same serial is passed with every recorded step and commit of one left press.
    unsigned int pressSerial = 0;
    bool dragFile = false;
    // The model side of the gestures; it also holds the drag ghosts and the press ends.
    QTLBlockDragEdit edit{nullptr};
};

QTLMediaBlockEvent::QTLMediaBlockEvent(QTrackView* parent)
    : QObject(parent)
    , d(new Private)
{
    d->view = parent;
    // The trim tip is a child of the view, drawn white on a dark background and hidden until a
    // trim or effect resize shows it.
    d->tipWidget = new QBlockTipsWgt(parent);
    QPalette palette = d->tipWidget->palette();
    palette.setColor(QPalette::All, QPalette::Text, QColor(255, 255, 255));
    palette.setColor(QPalette::All, QPalette::Window, QColor(31, 36, 42));
    d->tipWidget->setPalette(palette);
    d->tipWidget->hide();

    // The hooks let the drag edit ask the view for rows, editability, effect-length following and
    // cuts, without holding the view.
    QTLBlockDragEdit::Hooks hooks;
    hooks.rowCount = [this] { return rowCount(); };
    hooks.trackOfRow = [this](int row) { return trackOfRow(row); };
    hooks.trackEditable = [this](QTrackItemChunk* track) { return d->view->trackIsEditEnable(track); };
    hooks.effectsFollowLength = [this](QMediaBlockChunk* block) {
        QTLHeadTailEventFilter* headTail = d->view->headTailFilter();
        return headTail && headTail->getIsChangeRatioFollowParent(block);
    };
    hooks.cutAt = [this](QMediaBlockChunk* block, qint64 time, QMediaBlockChunk* dropped) {
        // A cut splits only the given block, at the given time, through the view.
        d->view->cutApartMediaListForTime({block}, time, false, dropped, false);
    };
    d->edit.setHooks(hooks);
}

QTLMediaBlockEvent::~QTLMediaBlockEvent()
{
    // The timers stop before the private data they use is freed.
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
    d->edit.forgetBlock(nullptr);
}

void QTLMediaBlockEvent::mediaDeleted(QMediaBlockChunk* block)
{
    if (!block)
        return;
    // Forgetting a deleted pressed block also forgets its effect, so later steps never touch freed
    // chunks.
    if (block == d->pressBlock) {
        d->pressBlock = nullptr;
        d->pressHeadTail = nullptr;
    }
    // The play-duration updates of later steps read the press ends.
    d->edit.forgetBlock(block);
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
// The timeline is the view's parent, and null when the parent is another kind of widget.
QRNTimeLineWgt* QTLMediaBlockEvent::timeline() { return qobject_cast<QRNTimeLineWgt*>(d->view->parent()); }

// The view's settings can change between gestures: each use reads them again.
QTLBlockDragEdit& QTLMediaBlockEvent::dragEdit()
{
    QTLBlockDragEdit& edit = d->edit;
    edit.setTrackManager(d->trackManager);
    edit.setUndoManager(undoManager(), timeline());
    edit.setMotionManager(d->view->motionManager());
    edit.setAbut(d->view->isBlockAbutSortEnable());
    edit.setRightAppend(d->view->getRightAppendEnable());
    edit.setFixedLength(fixedTimeLenght());
    edit.setSwapTracks(d->view->isMediaSwapTrackEnable());
    // Ghost mode is re-read on each use, so a change of the view's operate mode applies to the
    // next step.
    edit.setGhostMode(d->view->blockOperateMode() == QTrackView::BlockOperateGhost);
    return edit;
}

int QTLMediaBlockEvent::hScrollValue()
{
    QAbstractSlider* bar = viewHScrollBar();
    // Without a horizontal bar the scroll counts as 0.
    return bar ? bar->value() : 0;
}

int QTLMediaBlockEvent::vScrollValue() { return verticalScrollBar()->value(); }
// Viewport coordinates become content coordinates. For example, (50, 10) with scrolls of 300 and
// 20 gives (350, 30).
QPoint QTLMediaBlockEvent::contentPoint(const QPoint& pos) { return pos + QPoint(hScrollValue(), vScrollValue()); }
int QTLMediaBlockEvent::rowCount() { return model() ? model()->rowCount() : 0; }

QTrackItemChunk* QTLMediaBlockEvent::trackOfIndex(const QModelIndex& index)
{
    // An invalid index gives no track.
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
    for (QMediaBlockChunk* block : QTLBlockDragEdit::blocksInOrder(track, false)) {
        // The range is half-open: at the shared edge of two abutting blocks, the point belongs to
        // the block that starts there.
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
    // Without a given block, the one under the point is used.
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
        // Effect starts are relative to the block's visible start.
        const int from = start + effect->getVisibleStartX(info, false);
        if (from <= x && x < from + effect->getVisibleLength(info, false))
            return effect;
    }
    return nullptr;
}

QString QTLMediaBlockEvent::getTypeString(blockMediaType type)
{
    // The cases are single flag bits, and any other value, including a combination, gives
    // "Unknown".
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
    // The out-parameters are filled as far as the search gets: the track even when it is not
    // editable, the block only when one is under the point, and the effect only when one covers
    // it.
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
        // A head covers its length from the block's start, and a tail covers the same length back
        // from the block's end. For example, a block from 100 to 300 with a 40 px tail gives a
        // tail area of 260 to 299.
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
    // The yielding head is used only when no other effect covers the point.
    if (!taken)
        taken = fallback;
    if (taken && outEffect)
        *outEffect = taken;

    const int w = getPressRespondWidth();
    // A block no wider than two grip widths has edges only: the right half trims the right edge.
    // For example, with w 6, a 10 px block at 100 gives the right edge at x 106 and the left edge
    // at x 105.
    if (length <= 2 * w)
        return x - start > length / 2 ? MoveRightEdge : MoveLeftEdge;
    // With w 6 on a block from 100 to 200, x 100 to 105 is the left edge and 194 to 199 the right
    // edge. Edges win over effects.
    if (x - start < w)
        return MoveLeftEdge;
    if (end - x <= w)
        return MoveRightEdge;
    if (!taken)
        return MoveBody;
    // An effect's resize zone runs from W + 2 px inside its inner end up to that end. For example,
    // a head ending at 140 with W 4 gives x 134 to 140; a tail zone is the mirror image.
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
void QTLMediaBlockEvent::dropStaleGhosts() { d->edit.dropGhosts(); }

bool QTLMediaBlockEvent::mousePressEvent(QMouseEvent* event)
{
    if (d->moveState != MoveNone) {
        // The release of the last gesture never arrived.
        if (!d->edit.ghosts().empty()) {
            // The press ends the stale gesture as its release and starts nothing new.
            mouseReleaseEvent(event);
            return false;
        }
        d->moveState = MoveNone;
    }
    d->leftPressed = event->button() == Qt::LeftButton;
    const QPoint pos = event->localPos().toPoint();
    // Old ghosts go before the point is classified again.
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
    // A press on empty space in an editable track clears block and effect selections, but only for
    // the left button.
    if (editable) {
        if (event->button() == Qt::LeftButton) {
            resetBlockCheckState();
            resetEffectCheckState();
            update();
        }
        return false;
    }
    // A non-left press off every track keeps the selection, for example for a menu.
    if (!track && event->button() != Qt::LeftButton)
        return false;
    // A press on a locked track, or a left press off every track, clears the blocks unless Ctrl or
    // Shift alone is held, and always clears the effects.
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
    // Nothing happens without a pressed block or effect, or without a gesture.
    if ((!d->pressBlock && !d->pressHeadTail) || d->moveState == MoveNone)
        return false;
    const bool multi = multiSelect(event->modifiers());
    switch (d->moveState) {
    case MoveLeftEdge:
    case MoveRightEdge:
        // An edge press selects the block, because the trim applies to the selection.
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
        // An effect-edge zone with no pressed effect gives up the press.
        if (!d->pressHeadTail)
            return false;
        selectPressEffect(multi);
        break;
    default:
        break;
    }
    if (event->button() == Qt::LeftButton) {
        // Each left press takes a new serial and clears the undo manager's current command before
        // the press point and ends are saved.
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
    // Pressing an unselected effect without Ctrl or Shift clears the other effects; pressing a
    // selected one keeps them. Blocks are always cleared.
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
    // The state before the press is kept, so the release can toggle against it.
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
    // The press point is kept in content coordinates. lastGlobalPos starts there, so the operate
    // timer reports only after x changes.
    d->pressPos = contentPoint(pos);
    d->lastGlobalPos = d->pressPos;
    d->view->saveBlockPressPos(true);
    saveBlockPressMaxTime();
    const QModelIndex index = indexAt(pos);
    // A press off the rows stores an empty index, which turns off the trim tip and vertical moves.
    d->pressIndex = (index.row() >= 0 && index.column() >= 0 && index.model()) ? index : QModelIndex();
}

void QTLMediaBlockEvent::saveBlockPressMaxTime() { dragEdit().savePressEnds(); }

qint64 QTLMediaBlockEvent::currentMaxEnd() { return d->edit.pressMaxEnd(); }

void QTLMediaBlockEvent::updatePlayMaxTime() { dragEdit().updatePlayMaxTime(); }

// Drag.
bool QTLMediaBlockEvent::mouseMoveEvent(QMouseEvent* event) { return mouseMoveBlockOperate(event); }

bool QTLMediaBlockEvent::mouseMoveBlockOperate(QMouseEvent* event)
{
    // Without a left press or a gesture, a move only updates the cursor.
    if (!d->leftPressed || d->moveState == MoveNone) {
        hoverCursor(event);
        return false;
    }
    d->mouseOperating = true;
    const bool directMode = d->view->blockOperateMode() == QTrackView::BlockOperateDirect;
    // Outside direct mode, body moves and trims work on ghosts, which are created on each step.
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
        // Without the abut sort, each trim step is recorded as it happens.
        if (!d->view->isBlockAbutSortEnable())
            updataMoveCommands();
        break;
    case MoveBody:
        if (d->pressHeadTail) {
            // The press inside an effect becomes a press on its block.
            const bool control = onlyModifier(event->modifiers(), Qt::ControlModifier);
            // This Ctrl stays in effect and turns off snapping until a key release or a focus loss
            // clears it.
            if (control)
                d->ctrlHeld = true;
            mousePressBlockCheckChange(control, d->pressBlock);
            // The stored content point goes back to viewport coordinates, so the press is set up
            // again at the same spot as a press on the block.
            QPoint pos = d->pressPos - QPoint(hScrollValue(), vScrollValue());
            initBlockPressOperate(pos);
        }
        mouseGlobalMoveBlockEvent(event);
        // Direct mode records each body step; ghost mode commits once at the release.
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
    // The timer starts once and keeps ticking every 100 ms until stopOperateTimer.
    if (!d->operateTimer.isActive())
        d->operateTimer.start(kOperateInterval, this);
    return true;
}

void QTLMediaBlockEvent::updataMoveCommands()
{
    // File drags record no steps.
    if (!d->dragFile)
        dragEdit().recordStep(d->moveState, d->pressSerial);
}

void QTLMediaBlockEvent::updateOperateBlock()
{
    const QPoint pos = contentPoint(viewport()->mapFromGlobal(QCursor::pos()));
    // Ticks report only when the content x changed, so a purely vertical move, or a pause, reports
    // nothing.
    if (pos.x() == d->lastGlobalPos.x())
        return;
    d->lastGlobalPos = pos;
    if (d->moveState == MoveHeadEdge || d->moveState == MoveTailEdge) {
        qDebug() << "headTail Duration change----->" << d->moveState;
        QTLHeadTailManager* manager = d->view->headTailManager();
        if (!manager)
            return;
        // Every selected head or tail effect is reported, not just the pressed one.
        std::vector<IBaseChunk*> selected;
        manager->getHeadTailSelectList(selected);
        for (IBaseChunk* chunk : selected) {
            if (auto* effect = dynamic_cast<QEffectHeadTailChunk*>(chunk))
                manager->headTailkMoveOperated(effect);
        }
        return;
    }
    // A file drag is reported as a block move, whatever the press state was.
    dragEdit().reportSelectedMoved(d->dragFile ? QTrackManager::BlockMoved : d->moveState);
}

void QTLMediaBlockEvent::stopOperateTimer()
{
    if (!d->operateTimer.isActive())
        return;
    // Stopping the timer flushes one last report, so the final position is never missed.
    d->operateTimer.stop();
    updateOperateBlock();
}

// Release.
bool QTLMediaBlockEvent::mouseReleaseEvent(QMouseEvent* event)
{
    const bool directMode = d->view->blockOperateMode() == QTrackView::BlockOperateDirect;
    // Gap-free main tracks are laid out again before anything else. Direct mode flushes the timer
    // now, while ghost mode flushes it only after the ghosts are committed.
    allMainTrackSort();
    if (directMode)
        stopOperateTimer();
    if (!d->mouseOperating) {
        // After a press without a drag, the group manager is told of the selection change unless
        // the press ended a double click or checkGroupIsCheck holds for the pressed block.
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
    // Only real mouse releases stop auto-scroll; synthesized ones leave it running.
    if (event->source() == Qt::MouseEventNotSynthesized)
        d->autoScrollTimer.stop();
    // This also clears leftPressed and mouseOperating for the next gesture.
    const bool handled = mouseBlockUpOperate(event);
    endMoveChunkSet(false);
    if (!directMode)
        stopOperateTimer();
    if (QTLTransitionEventFilter* transitions = d->view->transitionFilter())
        transitions->deleteDisconnectBridge(directMode);
    if (handled) {
        // Only a handled release groups its undo steps and clears the current command.
        saveUndoOperate();
        if (QRNTLUndoManager* undo = undoManager())
            undo->setCurrtCommand(nullptr);
        if (d->view->moveAutoResizeEnabled()) {
            // With auto-resize on, the content widens when the widest block end passes the visible
            // right edge. For example, scroll 1000 and page 800 with the widest end at 1850 resize
            // the content to 1860.
            const int widest = d->view->clacMaxBlackWidth();
            QAbstractSlider* bar = viewHScrollBar();
            if (bar && widest > bar->value() + bar->pageStep())
                d->view->horizontalResizeSection(widest + 10);
        }
    }
    // The gesture ends here on every path, handled or not.
    d->moveState = MoveNone;
    return handled;
}

bool QTLMediaBlockEvent::blockMoveRelease(QMouseEvent*)
{
    // The left press is forgotten on every release, but the result is true only if a move
    // happened.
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
        // An edge press without a move is handled, and the selection made at the press stays.
        return true;
    case MoveHeadEdge:
    case MoveTailEdge:
        // An effect-edge press counts as handled only if an effect was pressed.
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
            // A left click toggles the effect: 0 becomes 2, and any other state becomes 0.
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
    // The count is compared before and after, so listeners hear only of real changes.
    const int selectedBefore = root->getCheckCount();
    if (multi) {
        // Ctrl or Shift with a left click toggles against the state before the press; with a right
        // click it always selects.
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
    // This follows the press selection of the gesture path, but always notifies.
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
    // The selection is cleared off every track unless the right button was used, and on a locked
    // track. A press on empty space in an editable track leaves it.
    if ((!track && event->button() != Qt::RightButton) || (track && !editable))
        resetPressEvent(event);
    return false;
}

bool QTLMediaBlockEvent::mouseReleaseBlockEvent(QMouseEvent* event)
{
    bool handled = blockMoveRelease(event);
    // Click selection applies only if the release lands on a track.
    if (!handled && d->pressBlock && findTrackItemChunk(event->localPos().toPoint())) {
        bodyClickSelection(event, d->pressBlock);
        handled = true;
    }
    d->pressBlock = nullptr;
    return handled;
}

bool QTLMediaBlockEvent::mousePressBlockAccept(QMouseEvent* event, QMediaBlockChunk* block)
{
    // Non-left presses are accepted without any change.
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

// The zones are simpler than in mouseBlockDown. The head zone is w px before the head's end, the
// tail zone w px after the tail's start, and the controller's head and tail are used directly.
bool QTLMediaBlockEvent::mousePressBlockOpearte(QMouseEvent* event)
{
    QPoint pos = event->localPos().toPoint();
    initBlockPressOperate(pos);
    QTrackItemChunk* track = findTrackItemChunk(pos);
    if (track && !d->view->trackIsEditEnable(track))
        return false;
    const int x = pos.x() + hScrollValue();
    QMediaBlockChunk* block = blockUnder(track, x);
    // Only the zone fields are written; the pressed block itself is set by the selection that
    // follows.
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
    // Without a gesture, nothing is recorded.
    if (d->moveState == MoveNone)
        return;
    QRNTLUndoManager* undo = undoManager();
    // All the release corrections form one undo group, but only when undo is enabled.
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
    // Ctrl alone sets the flag, and a key release with no Ctrl among the modifiers clears it.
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
    // Losing focus clears it too, because the key release may never arrive.
    d->ctrlHeld = false;
    return false;
}

bool QTLMediaBlockEvent::changeEvent(QEvent* event)
{
    // Auto-scroll stops when the window is deactivated.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        d->autoScrollTimer.stop();
    return false;
}

// These handlers return false, so the events go on to the view.
bool QTLMediaBlockEvent::leaveEvent(QEvent*) { return false; }
bool QTLMediaBlockEvent::enterEvent(QEvent*) { return false; }
bool QTLMediaBlockEvent::dragEnterEvent(QDragEnterEvent*) { return false; }
bool QTLMediaBlockEvent::dragMoveEvent(QDragMoveEvent*) { return false; }
bool QTLMediaBlockEvent::dropEvent(QDropEvent*) { return false; }
void QTLMediaBlockEvent::viewportLeaveEvent(QEvent*) { d->view->unsetCursor(); }

void QTLMediaBlockEvent::timerEvent(QTimerEvent* event)
{
    // Each QBasicTimer tick goes to its own handler, and anything else goes to QObject.
    if (event->timerId() == d->operateTimer.timerId())
        updateOperateBlock();
    else if (event->timerId() == d->autoScrollTimer.timerId())
        autoScrollTick();
    else
        QObject::timerEvent(event);
}

// Drag ghosts: the ghost-move mode places them; the gestures only keep the list clean.
std::vector<QMediaBlockChunk*>& QTLMediaBlockEvent::getMoveFakeBlockChunks() { return d->edit.ghosts(); }

void QTLMediaBlockEvent::releaseMoveChunk() { d->edit.deleteGhosts(); }


void QTLMediaBlockEvent::startMoveChunkInit()
{
    // Ghosts exist only outside direct mode, and need a timeline.
    if (d->view->blockOperateMode() == QTrackView::BlockOperateDirect || !timeline())
        return;
    dragEdit().createGhosts(d->view->getNearPosList());
}

bool QTLMediaBlockEvent::isOperateChunkLocationChange() { return dragEdit().ghostsChanged(); }

void QTLMediaBlockEvent::endMoveChunkSet(bool add)
{
    if (d->edit.ghosts().empty())
        return;
    QTLBlockDragEdit& edit = dragEdit();
    // The widening check is read before the commit, from the ghosts as placed.
    const bool widen = d->view->isBlockAbutSortEnable() && edit.ghostsChanged();
    edit.commitGhosts(add, d->moveState, d->pressSerial);
    if (widen)
        d->view->resizeMaxWidth();
    update();
}

bool QTLMediaBlockEvent::trackAutoResort(QTrackItemChunk* track)
{
    if (!track)
        return false;
    qDebug() << "----QTLMediaBlockEvent::trackAutoResort----";
    // A left-edge trim passes true, and every other state passes false.
    const bool changed = dragEdit().layEndToEnd(track, d->moveState == MoveLeftEdge);
    update();
    return changed;
}

// Moves.
bool QTLMediaBlockEvent::mouseGlobalMoveBlockEvent(QMouseEvent* event)
{
    // Only the y coordinate picks the row, so a pointer beyond the columns still counts.
    const QModelIndex index = indexAt(QPoint(0, qRound(event->localPos().y())));
    if (index.row() >= 0 && index.column() >= 0 && index.model() && d->pressIndex.isValid()
        && index.row() != d->pressIndex.row()) {
        // The offset counts from the press row. For example, from row 2 to row 4 is +2; after the
        // move the press row becomes 4, so later offsets count from there.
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
    // x is clamped at 0. The time offset from the press x also lets the edit check the target rows
    // at the new time.
    const int x = std::max(contentPoint(event->localPos().toPoint()).x(), 0);
    return dragEdit().canMoveRows(rowOffset, TimelineInfo()->PosConvertTime(x - d->pressPos.x()));
}

bool QTLMediaBlockEvent::vertiacalMoveToRow(int rowOffset)
{
    dragEdit().moveSelectedRows(rowOffset);
    return true;
}

bool QTLMediaBlockEvent::globalhorizontalMove(QMouseEvent* event)
{
    QPoint pos = event->localPos().toPoint();
    const QPoint global = d->view->viewGlobalPos(pos);
    // A jump over an obstacle: later steps count from the new place.
    if (dragEdit().moveSelected(TimelineInfo()->PosConvertTime(global.x() - d->pressPos.x()))) {
        d->pressPos = global;
        d->view->saveBlockPressPos(false);
    }
    return true;
}

void QTLMediaBlockEvent::getMoveEnableRange(QTrackItemChunk* track, std::vector<rangePoint>& ranges, int pressX,
                                            int currentX, bool ghost)
{
    // Without a track, the ranges are left unchanged.
    if (track)
        dragEdit().moveRanges(track, ranges, TimelineInfo()->PosConvertTime(currentX - pressX), ghost);
}

bool QTLMediaBlockEvent::dragMoveBlockEvent(QMouseEvent* event)
{
    mouseGlobalMoveBlockEvent(event);
    // A file drag starts the timer with an immediate report, so the first position is not delayed
    // by 100 ms.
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
    // rowCount is read on every pass, so the loop follows the model's current size.
    for (int row = 0; row < rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (track && QTLBlockDragEdit::isGapFreeMainTrack(track))
            mainTrackResort(track);
    }
}

void QTLMediaBlockEvent::mainTrackResort(QTrackItemChunk* track)
{
    if (!track)
        return;
    dragEdit().layGapFree(track, d->dragFile ? QTrackManager::BlockMoved : d->moveState);
    update();
}

// Trims.
qint64 QTLMediaBlockEvent::pressOffset(QMouseEvent* event)
{
    QPoint pos = event->localPos().toPoint();
    // The point from the view's viewGlobalPos, minus the press point, converted to time.
    return TimelineInfo()->PosConvertTime(d->view->viewGlobalPos(pos).x() - d->pressPos.x());
}

bool QTLMediaBlockEvent::mouseGlobalMoveLeftBlockEvent(QMouseEvent* event)
{
    dragEdit().trimLeftStep(pressOffset(event));
    blockNearOperate(event, OperateLeftEdge);
    update();
    return true;
}


bool QTLMediaBlockEvent::mouseGlobalMoveRightBlockEvent(QMouseEvent* event)
{
    dragEdit().trimRightStep(pressOffset(event));
    blockNearOperate(event, OperateRightEdge);
    // Right trims can move the end of the content, so the play duration is updated; left trims
    // skip this.
    updatePlayMaxTime();
    update();
    return true;
}

bool QTLMediaBlockEvent::mouseGlobalMoveResizeTranEvent(QMouseEvent* event)
{
    // The edit is told whether the pressed effect is a head.
    dragEdit().resizeHeadTailStep(pressOffset(event), d->pressHeadTail && d->pressHeadTail->getIsHeadHeadTail());
    update();
    return true;
}

// Snapping.
void QTLMediaBlockEvent::blockNearOperate(QMouseEvent* event, MouseBlockOperate operate)
{
    // Once Ctrl is seen, snapping stays off for the rest of the hold.
    if (onlyModifier(event->modifiers(), Qt::ControlModifier))
        d->ctrlHeld = true;
    if (!d->view->blockMagnetEable() || d->ctrlHeld)
        return;
    std::vector<qint64> times;
    getBlockTimeList(times, true, operate);
    const qint64 offset = fineBlockNearOffest(d->view->getNearPosList(), times);
    // A snap needs a non-zero offset of at most 9 px either way. For example, an offset of 12 px
    // leaves the block where the pointer put it.
    if (offset != 0 && TimelineInfo()->timeConvertVisiblePos(std::llabs(offset)) <= kSnapPixels)
        blockOffestToTime(offset, operate);
}

void QTLMediaBlockEvent::getBlockTimeList(std::vector<qint64>& times, bool selected, MouseBlockOperate operate)
{
    dragEdit().snapTimes(times, selected, QTLBlockDragEdit::Operate(operate));
}

qint64 QTLMediaBlockEvent::fineBlockNearOffest(std::vector<qint64>& candidates, std::vector<qint64>& times)
{
    return QTLBlockDragEdit::nearestOffset(candidates, times);
}

void QTLMediaBlockEvent::blockOffestToTime(qint64 offset, MouseBlockOperate operate)
{
    dragEdit().applySnap(offset, QTLBlockDragEdit::Operate(operate));
}

// Feedback.
void QTLMediaBlockEvent::hoverCursor(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    const QModelIndex index = indexAt(pos);
    // Off every row, the cursor is an arrow; on a row without a track, the cursor is left
    // unchanged.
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
    // Children are searched in list order and the first hit wins, which differs from blockUnder.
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
    // Within w of either end, the cursor shows a horizontal resize.
    if (std::abs(x - start) < w || std::abs(x - end) <= w) {
        setCursor(Qt::SizeHorCursor);
        return;
    }
    std::vector<rangePoint> zones;
    // The effect resize zones show a split cursor.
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
        // A head's zone runs from W + 2 px before its inner end up to that end.
        const int edge = head->getIsHeadHeadTail() ? start + head->getVisibleLength(info, false) : start + length;
        ranges.push_back({edge - W - 2, edge});
    }
    if (QEffectHeadTailChunk* tail = controller->getHeadTail(false)) {
        const int from = tail->getIsHeadHeadTail() ? 0 : start + length - tail->getVisibleLength(info, false);
        // A tail's zone runs from its inner end to W + 2 px past it.
        ranges.push_back({from, from + W + 2});
    }
}

void QTLMediaBlockEvent::showBlockInfo()
{
    const int state = d->moveState;
    // A tip is shown only for edge trims and effect resizes that have a press row and trim tips
    // enabled.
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
    // place keeps the tip inside the viewport, and keeps it 2 px off the bottom when it has to be
    // moved up.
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
        // With the abut sort, a trim tip reads the block's fake body when it has one.
        if (d->view->isBlockAbutSortEnable() && block->getFakebodyChunk())
            block = static_cast<QMediaBlockChunk*>(block->getFakebodyChunk());
        const int start = block->getVisibleStartX(info, false);
        // The tip starts 2 px right of the moved edge. For example, start 400, length 120 and
        // scroll 100 place a right-trim tip at 422.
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
    // An effect tip sits at the effect's inner end.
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
    // The visibility is set even when hiding, so the same call covers both cases.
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
    // m is at least 7, so the period is at most 100 ms and falls with the square of the distance.
    // For example, 14 gives 25 ms and 70 gives 1 ms.
    const int m = std::max(outside, 7);
    return 4900 / (m * m);
}

void QTLMediaBlockEvent::autoScrollStartStop(QMouseEvent* event)
{
    const QRect area(0, 0, viewport()->width(), viewport()->height());
    // Auto-scroll runs only while the pointer is outside the viewport. It starts at 100 ms and is
    // retimed by each tick.
    if (area.contains(event->localPos().toPoint()))
        d->autoScrollTimer.stop();
    else if (!d->autoScrollTimer.isActive())
        d->autoScrollTimer.start(kOperateInterval, this);
}

void QTLMediaBlockEvent::autoScrollTick()
{
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    // A synthetic left-button move carries the gesture on without real mouse motion.
    QMouseEvent move(QEvent::MouseMove, pos, d->view->mapTo(d->view->window(), pos), QCursor::pos(), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    mouseMoveBlockOperate(&move);
    const int right = viewport()->width() - 1;
    const int bottom = viewport()->height() - 1;
    // This is the distance past the nearer edge minus one, and it is negative inside. For example,
    // x = right + 5 gives 4, and x = -1 gives 0.
    const int outX = std::max(pos.x(), right - pos.x()) - right - 1;
    const int outY = std::max(pos.y(), bottom - pos.y()) - bottom - 1;
    const int outside = std::max(outX, outY);
    // A pointer back inside has already stopped the timer through the synthetic move.
    if (outside < 0)
        return;
    d->autoScrollTimer.start(autoScrollInterval(outside), this);
    if (outY > 0) {
        QScrollBar* bar = verticalScrollBar();
        // Vertical scrolling moves 4 px per tick, toward the nearer edge.
        bar->setSliderPosition(bar->sliderPosition() + (pos.y() < bottom / 2 ? -4 : 4));
    }
    QAbstractSlider* bar = viewHScrollBar();
    if (outX > 0 && bar) {
        if (pos.x() < right / 2) {
            const int content = d->view->horizontalSection();
            // Leftward, the content shrinks by 10 when auto-resize is on and no block end would be
            // cut off; otherwise the view scrolls back 20 px. Rightward, the content is widened
            // first, then the view scrolls 20 px.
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
