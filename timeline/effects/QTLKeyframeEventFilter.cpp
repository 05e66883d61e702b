/*
 * Turns mouse and drag-and-drop events on the track view into keyframe edits. A press hit-tests
 * marks with the delegate's geometry, selects the keyframe and its block, and stores the drag
 * limits from getKeyFrameSection; moves shift the keyframe's source time inside those limits, and
 * the release records one time-change undo command. A drop emits emitDragAddKeyframe so the host
 * can fill draggedKeyframes through addDragKeyframeChunk, then dropFinishRefresh places those at
 * offsets from the drop point. Private keeps raw pointers to the pressed and current keyframes,
 * which the paths that remove a keyframe or block clear.
 */
#include "timeline/effects/QTLKeyframeEventFilter.h"

#include "timeline/effects/QBaseKeyframeInfo.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLKeyframeDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddKeyframeCommand.h"
#include "timeline/undo/RNTLKeyframeTimeChangeCommand.h"
#include "timeline/undo/RNTLRemoveKeyframeCommand.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QTreeNode.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <vector>

namespace {
// No two keyframes of a block come closer than this (µs).
constexpr qint64 kKeyframeGap = 1000;

// Null for a null block, a block without a controller, or one whose policy rejects its media type;
// each edit treats null as a block without keyframes.
QTLKeyframeController* supportingController(QMediaBlockChunk* block)
{
    QTLKeyframeController* controller = block ? block->getKeyframeController() : nullptr;
    return controller && controller->isSupportKeyframe() ? controller : nullptr;
}

// Example: trim start 2000 and play start 10000 turn source time 4000 into timeline time 12000.
qint64 timelineTime(QMediaBlockChunk* block, qint64 time)
{
    return time - block->getPlayTrimStartTime() + block->getPlayStartTime();
}

// A snapshot in list order, so a caller that removes a keyframe still walks a fixed vector.
std::vector<QKeyframeChunk*> keyframesOf(QTLKeyframeController* controller)
{
    std::vector<QKeyframeChunk*> keyframes;
    for (int i = 0; i < controller->count(); ++i)
        keyframes.push_back(controller->indexAt(i));
    return keyframes;
}

std::vector<QMediaBlockChunk*> blocksOf(QTrackItemChunk* track)
{
    std::vector<QMediaBlockChunk*> blocks;
    // Track children that are not media blocks are skipped.
    for (QTreeNode* child : track->getChildrenList()) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(child))
            blocks.push_back(block);
    }
    return blocks;
}

// The last keyframe of the block, in list order, within the gap of the time.
QKeyframeChunk* nearKeyframe(QTLKeyframeController* controller, qint64 time)
{
    QKeyframeChunk* near = nullptr;
    for (QKeyframeChunk* keyframe : keyframesOf(controller)) {
        const qint64 k = keyframe->getKeyframeTime();
        if (k - kKeyframeGap <= time && time < k + kKeyframeGap)
            near = keyframe;
    }
    return near;
}

QMediaBlockChunk* blockOf(QKeyframeChunk* keyframe)
{
    return keyframe ? dynamic_cast<QMediaBlockChunk*>(keyframe->getParentMediaChunk()) : nullptr;
}
}

struct QTLKeyframeEventFilter::Private
{
    // Set by any mouse move after a hit press; the release records undo and refreshes only when it
    // is set.
    bool moved = false;
    bool mouseDown = false;
    QKeyframeChunk* pressedKeyframe = nullptr;
    QMediaBlockChunk* pressedBlock = nullptr;
    // Press x plus scroll, in content pixels, so scrolling during a drag does not shift the
    // keyframe.
    int pressX = 0;
    // The keyframe selected by a press, an add or changeKeyframeCheck; playTimeChanged unselects
    // it once the play head leaves it.
    QKeyframeChunk* currentKeyframe = nullptr;
    // Timeline-time limits from getKeyFrameSection for the pressed keyframe.
    qint64 dragLow = 0;
    qint64 dragHigh = 0;
    // dragEntered decides whether dragLeaveEvent acts; dragAccepted whether moves and drops are
    // handled.
    bool dragEntered = false;
    bool dragAccepted = false;
    QMediaBlockChunk* acceptBlock = nullptr;
    // One keyframe reused for every drag: its time is the drop point as a source time of
    // acceptBlock, whose controller shows it as its drag keyframe.
    QKeyframeChunk* dropKeyframe = new QKeyframeChunk;
    // Keyframes the host adds for a drop, owned here; their times are offsets from the drop point.
    std::vector<QKeyframeChunk*> draggedKeyframes;
};

QTLKeyframeEventFilter::QTLKeyframeEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    // Only drags carrying this format are taken up by dragEnterEvent.
    InstallEventFilter();
    setDragAcceptFormat(QStringLiteral("image/x-timeLine-keyframe"));
}

QTLKeyframeEventFilter::~QTLKeyframeEventFilter()
{
    // Dragged keyframes left by an unfinished drop are freed here, then the drop keyframe.
    for (QKeyframeChunk* keyframe : d->draggedKeyframes)
        delete keyframe;
    delete d->dropKeyframe;
    delete d;
}

// A double click on a mark is consumed and changes nothing; elsewhere it passes on.
bool QTLKeyframeEventFilter::mouseDoubleClick(QMouseEvent* event)
{
    QMediaBlockChunk* block = nullptr;
    return findOpearteKeyframeChunk(event->pos(), &block) != nullptr;
}

QTLKeyframeDelegate* QTLKeyframeEventFilter::keyframeDelegate()
{
    // A null anywhere along the view, row delegate and block delegate chain gives null.
    QTrackView* view = trackView();
    QTrackDelegate* rows = view ? view->trackDelegate() : nullptr;
    QTrackBlockDelegate* blocks = rows ? rows->trackBlockDelegate() : nullptr;
    return blocks ? blocks->keyframeDelegate() : nullptr;
}

void QTLKeyframeEventFilter::updateView()
{
    if (QTrackView* view = trackView())
        view->update();
}

void QTLKeyframeEventFilter::updateViewport()
{
    if (QTrackView* view = trackView())
        view->viewport()->update();
}

// Each keyframe change ends with this signal on the track manager, naming the block.
void QTLKeyframeEventFilter::keyframeChanged(QMediaBlockChunk* block)
{
    QTrackView* view = trackView();
    if (QTrackManager* tracks = view ? view->trackManager() : nullptr)
        emit tracks->emitKeyframeChange(block);
}

void QTLKeyframeEventFilter::pausePlay()
{
    QTrackView* view = trackView();
    if (QTrackManager* tracks = view ? view->trackManager() : nullptr)
        tracks->trackOpeateChange();
}

// time is a source time of the block. A keyframe within the gap is reused only when replace is
// set: it moves to the exact time and takes the new data. Example: a keyframe at 5000 and time
// 5400 with replace gives that keyframe at 5400; without replace the call returns null. No undo
// command and no signal.
QKeyframeChunk* QTLKeyframeEventFilter::addKeyframeInfoToChunk(QMediaBlockChunk* block, qint64 time,
                                                               QBaseKeyframeInfo* data, bool replace)
{
    QTLKeyframeController* controller = supportingController(block);
    if (!controller)
        return nullptr;
    QKeyframeChunk* keyframe = nearKeyframe(controller, time);
    if (keyframe && !replace)
        return nullptr;
    // pausePlay runs before any keyframe changes, and only when something will change.
    pausePlay();
    const bool fresh = !keyframe;
    if (fresh)
        keyframe = new QKeyframeChunk;
    keyframe->setKeyframeTime(time);
    keyframe->setMediaDataClone(data);
    if (fresh)
        controller->addKeyframe(keyframe);
    return keyframe;
}

// addKeyframeInfoToChunk plus the change signals; no undo command and no selection change.
QKeyframeChunk* QTLKeyframeEventFilter::dddKeyframeInfoToChunkRefresh(QMediaBlockChunk* block, qint64 time,
                                                                      QBaseKeyframeInfo* data, bool replace)
{
    QKeyframeChunk* keyframe = addKeyframeInfoToChunk(block, time, data, replace);
    if (keyframe) {
        keyframeChanged(block);
        emit emitAddedKeyframe(block, keyframe);
    }
    return keyframe;
}

// Never replaces: a keyframe already within the gap makes it return null with nothing changed.
QKeyframeChunk* QTLKeyframeEventFilter::addKeyframeInfo(QMediaBlockChunk* block, qint64 time, QBaseKeyframeInfo* data)
{
    QKeyframeChunk* keyframe = addKeyframeInfoToChunk(block, time, data, false);
    if (!keyframe)
        return nullptr;
    QTrackView* view = trackView();
    {
        QRNTLUndoManager* undo = undoManager();
        // The bracket lives to the closing brace, so it spans only the command push.
        QRNTLUndoBracket bracket(undo, QStringLiteral("QTLKeyframeEventFilter::addKeyframeInfo"));
        if (undo)
            undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddKeyframeCommand(view->timeline(), block, keyframe); });
    }
    // Checks are cleared without a signal; the single emitKeyframeSelectChange below covers both
    // the clearing and the new selection.
    resetKeyframeCheckState(false);
    d->currentKeyframe = keyframe;
    keyframe->SetCheck(2);
    emit emitKeyframeSelectChange();
    updateView();
    seekPlayToKeyframe(block, keyframe);
    updateViewport();
    keyframeChanged(block);
    emit emitAddedKeyframe(block, keyframe);
    return keyframe;
}

// Adds a keyframe at the play head to selected blocks that support keyframes, at most one per
// track since a track's loop stops after the first success. A play time outside a block is clamped
// to its edge, and that clamped time carries on to later blocks. Example: play time 3000, selected
// block from 5000 lasting 4000 with trim start 1000: t becomes 5000, the keyframe goes at source
// 1000 and the play head moves to 5000.
void QTLKeyframeEventFilter::addKeyframeSelected(QBaseKeyframeInfo* data)
{
    QTrackView* view = trackView();
    QTLPlayControl* control = view ? view->playControl() : nullptr;
    if (!control || !view->model())
        return;
    qint64 t = control->playTime();
    qint64 seek = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = view->trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : blocksOf(track)) {
            if (block->GetCheck() != 2 || !supportingController(block))
                continue;
            const qint64 start = block->getBlockStartTime();
            const qint64 end = start + block->getBlockDuration();
            if (t < start)
                seek = t = start;
            else if (t > end)
                seek = t = end;
            if (addKeyframeInfo(block, t - start + block->getPlayTrimStartTime(), data))
                break;
        }
    }
    // seek stays 0 unless a clamp happened.
    if (seek != 0)
        control->setCurrentTime(seek, true);
}

// Hit-tests against the marks the delegate draws. The track must be editable; blocks are tried in
// the track's sorted order, and the first mark whose rectangle, bw wide around its time and as
// tall as the strip, contains the point wins.
QKeyframeChunk* QTLKeyframeEventFilter::findOpearteKeyframeChunk(const QPoint& pos, QMediaBlockChunk** block)
{
    if (block)
        *block = nullptr;
    QTrackView* view = trackView();
    QTLKeyframeDelegate* painter = keyframeDelegate();
    QTimelinePrivate* info = TimelineInfo();
    if (!view || !view->model() || !painter || !info)
        return nullptr;
    const QModelIndex index = view->indexAt(pos);
    if (index.row() < 0 || index.column() < 0)
        return nullptr;
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return nullptr;
    const int bw = painter->buttonWidth();
    const int s = info->scrollValue();
    const int p = info->pageStep();
    const QRect row = drawTrackRect(index);
    std::vector<IBaseChunk*> chunks;
    track->getLocationSortList(chunks, false, false);
    for (IBaseChunk* chunk : chunks) {
        auto* candidate = dynamic_cast<QMediaBlockChunk*>(chunk);
        QTLKeyframeController* controller = supportingController(candidate);
        if (!controller)
            continue;
        const int vx = candidate->getVisibleStartX(info, false);
        const int vl = candidate->getVisibleLength(info, false);
        // A block whose visible span lies wholly outside 0 to pageStep+1 is skipped. Example:
        // scroll 0, page step 800, block at vx 900: left 900 exceeds right 801.
        if (std::max(0, vx - s) > std::min(vx + vl - s, p + 1))
            continue;
        const QRect strip = painter->keyframeDrawRect(row, candidate);
        std::vector<IBaseChunk*> keyframes;
        // Overlapping marks: the left half of a block finds the latest, the right half the earliest.
        controller->getLocationSortList(keyframes, pos.x() >= vx - s + vl / 2);
        for (IBaseChunk* node : keyframes) {
            auto* keyframe = static_cast<QKeyframeChunk*>(node);
            const int x = info->timeConvertVisiblePos(timelineTime(candidate, keyframe->getKeyframeTime())) - bw / 2 - s;
            const QRect hit = QRect(x, strip.top(), bw, strip.height()).intersected(strip);
            if (!hit.isEmpty() && hit.contains(pos)) {
                if (block)
                    *block = candidate;
                return keyframe;
            }
        }
    }
    return nullptr;
}

bool QTLKeyframeEventFilter::mousePress(QMouseEvent* event)
{
    d->mouseDown = true;
    QTrackView* view = trackView();
    if (!view)
        return false;
    // All press state and every keyframe selection are cleared first, even when the press misses,
    // so a click elsewhere unselects keyframes.
    d->moved = false;
    d->pressedBlock = nullptr;
    d->pressedKeyframe = nullptr;
    d->dragLow = d->dragHigh = 0;
    d->currentKeyframe = nullptr;
    resetKeyframeCheckState(true);
    QMediaBlockChunk* block = nullptr;
    QKeyframeChunk* keyframe = findOpearteKeyframeChunk(event->pos(), &block);
    // A miss returns false so other handlers get the press.
    if (!keyframe)
        return false;
    pausePlay();
    // Media selection is reset so only the pressed keyframe's block stays selected.
    view->resetAllMediaCheckState();
    view->changeBkChunkCheck(block, 2);
    view->setIsOperating(true);
    d->currentKeyframe = keyframe;
    keyframe->SetCheck(2);
    emit emitKeyframeSelectChange();
    updateView();
    emit emitPressKeyframe(block, keyframe);
    d->pressedKeyframe = keyframe;
    d->pressedBlock = block;
    // The press start saved here is what mouseMove offsets from and what mouseRelease compares
    // with.
    keyframe->savePressValue();
    d->pressX = event->pos().x() + (TimelineInfo() ? TimelineInfo()->scrollValue() : 0);
    block->getKeyframeController()->getKeyFrameSection(keyframe, d->dragLow, d->dragHigh);
    seekPlayToKeyframe(block, keyframe);
    updateView();
    return true;
}

// Example: press start source 4000 with trim start 2000 and play start 10000 maps to 12000; a drag
// worth 1500 gives 13500, inside limits 13000 to 14000, stored back as source 5500.
bool QTLKeyframeEventFilter::mouseMove(QMouseEvent* event)
{
    QTimelinePrivate* info = TimelineInfo();
    // Without a pressed keyframe, moves pass to other handlers.
    if (!d->pressedKeyframe || !d->pressedBlock || !info)
        return false;
    d->moved = true;
    QMediaBlockChunk* block = d->pressedBlock;
    const qint64 dt = info->PosConvertTime(event->pos().x() + info->scrollValue() - d->pressX);
    qint64 time = timelineTime(block, d->pressedKeyframe->getPressStartTime()) + dt;
    // Neighbours closer than 2 ms cross the limits; the upper one holds then.
    time = std::min(std::max(time, d->dragLow), d->dragHigh);
    d->pressedKeyframe->setKeyframeTime(time - block->getPlayStartTime() + block->getPlayTrimStartTime());
    updateViewport();
    return true;
}

bool QTLKeyframeEventFilter::mouseRelease(QMouseEvent*)
{
    d->mouseDown = false;
    QKeyframeChunk* keyframe = d->pressedKeyframe;
    QMediaBlockChunk* block = d->pressedBlock;
    if (!keyframe)
        return false;
    QTrackView* view = trackView();
    if (view)
        view->setIsOperating(false);
    // A press without movement records and refreshes nothing; a drag back to the start refreshes
    // and seeks but pushes no command.
    if (d->moved && block) {
        const qint64 before = keyframe->getPressStartTime();
        const qint64 after = keyframe->getKeyframeTime();
        if (before != after) {
            QRNTLUndoManager* undo = undoManager();
            QRNTLUndoBracket bracket(undo, QStringLiteral("QTLKeyframeEventFilter::mouseReleaseEvent"));
            if (undo && view)
                undo->pushCommand([&]() -> QUndoCommand* {
                    // The command gets the block and both source times rather than the keyframe.
                    return new RNTLKeyframeTimeChangeCommand(view->timeline(), block, before, after);
                });
        }
        keyframeChanged(block);
        seekPlayToKeyframe(block, keyframe);
    }
    // The keyframe stays selected; only the drag ends.
    d->pressedBlock = nullptr;
    d->pressedKeyframe = nullptr;
    return true;
}

// Moves the play head to the keyframe's timeline time and emits emitPlayTimeEdit; nothing happens
// when it is already there, and at that time playTimeChanged keeps the selection.
void QTLKeyframeEventFilter::seekPlayToKeyframe(QMediaBlockChunk* block, QKeyframeChunk* keyframe)
{
    QTrackView* view = trackView();
    QTLPlayControl* control = view ? view->playControl() : nullptr;
    if (!block || !keyframe || !control)
        return;
    const qint64 time = timelineTime(block, keyframe->getKeyframeTime());
    if (control->playTime() == time)
        return;
    control->setCurrentTime(time, true);
    emit control->emitPlayTimeEdit(time);
}

// The current keyframe stays selected only while the play head sits on its exact timeline time;
// any other time sets its check to 0 and forgets it.
void QTLKeyframeEventFilter::playTimeChanged(qlonglong time)
{
    QKeyframeChunk* current = d->currentKeyframe;
    QMediaBlockChunk* block = blockOf(current);
    if (!block || timelineTime(block, current->getKeyframeTime()) == time)
        return;
    current->SetCheck(0);
    emit emitKeyframeSelectChange();
    updateView();
    d->currentKeyframe = nullptr;
}

// Clears the check of every keyframe on every supporting block of every row, and always forgets
// the current and pressed keyframes. The signal goes out only when some list's check count changed
// and emitChange is set.
void QTLKeyframeEventFilter::resetKeyframeCheckState(bool emitChange)
{
    QTrackView* view = trackView();
    bool changed = false;
    if (view && view->model()) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            QTrackItemChunk* track = view->trackOfRow(row);
            if (!track)
                continue;
            for (QMediaBlockChunk* block : blocksOf(track)) {
                QTLKeyframeController* controller = supportingController(block);
                QTreeNode* list = controller ? controller->keyframeNotes() : nullptr;
                if (!list)
                    continue;
                const int before = list->getCheckCount();
                list->setCheckAllItem(false);
                changed = changed || list->getCheckCount() != before;
            }
        }
    }
    d->currentKeyframe = nullptr;
    d->pressedBlock = nullptr;
    d->pressedKeyframe = nullptr;
    if (changed && emitChange)
        emit emitKeyframeSelectChange();
}

bool QTLKeyframeEventFilter::changeKeyframeCheck(QKeyframeChunk* keyframe, int state)
{
    if (!keyframe)
        return false;
    // Only state 2 makes the keyframe current; other states leave current as it was.
    if (state == 2)
        d->currentKeyframe = keyframe;
    keyframe->SetCheck(state);
    emit emitKeyframeSelectChange();
    updateView();
    return true;
}

void QTLKeyframeEventFilter::mediaBlockSelectChange()
{
    QTrackView* view = trackView();
    QTrackManager* tracks = view ? view->trackManager() : nullptr;
    // Keyframe selection survives only while exactly one media block is selected.
    if (!tracks || tracks->getBlockChunkSelectCount() == 1)
        return;
    resetKeyframeCheckState(true);
    updateViewport();
}

// Drops the pointers that lead into the block, so later events do not use its keyframes.
void QTLKeyframeEventFilter::forgetKeyframesOf(QMediaBlockChunk* block)
{
    if (block && block == d->pressedBlock) {
        d->pressedBlock = nullptr;
        d->pressedKeyframe = nullptr;
    }
    if (block && blockOf(d->currentKeyframe) == block)
        d->currentKeyframe = nullptr;
}

void QTLKeyframeEventFilter::setMediaKeyframeUnSelect(QMediaBlockChunk* block)
{
    QTLKeyframeController* controller = supportingController(block);
    if (!controller)
        return;
    QTreeNode* list = controller->keyframeNotes();
    const int before = list ? list->getCheckCount() : 0;
    if (list)
        list->setCheckAllItem(false);
    // The pointers are dropped even when no check changed.
    forgetKeyframesOf(block);
    if (list && list->getCheckCount() != before)
        emit emitKeyframeSelectChange();
}

void QTLKeyframeEventFilter::reRefresh()
{
    // Forgets the current and pressed keyframes without touching check states.
    d->currentKeyframe = nullptr;
    d->pressedBlock = nullptr;
    d->pressedKeyframe = nullptr;
}

void QTLKeyframeEventFilter::deletedBlockChunk(QMediaBlockChunk* block, bool) { forgetKeyframesOf(block); }

bool QTLKeyframeEventFilter::removeKeyframeChunk(QMediaBlockChunk* block, QKeyframeChunk* keyframe)
{
    QTLKeyframeController* controller = supportingController(block);
    if (!controller || !keyframe)
        return false;
    // A keyframe of another block's list, or of none, is not this block's to destroy.
    if (!controller->removeKeyframe(keyframe))
        return false;
    keyframeChanged(block);
    {
        QRNTLUndoManager* undo = undoManager();
        QRNTLUndoBracket bracket(undo, QStringLiteral("QTLKeyframeEventFilter::removeKeyframeChunk"));
        // The command copies the keyframe, which still exists.
        if (undo)
            undo->pushCommand([&]() -> QUndoCommand* { return new RNTLRemoveKeyframeCommand(trackView()->timeline(), block, keyframe); });
    }
    // Pointers to the keyframe are cleared before the delete so no later event reaches it.
    if (d->currentKeyframe == keyframe)
        d->currentKeyframe = nullptr;
    if (d->pressedKeyframe == keyframe) {
        d->pressedKeyframe = nullptr;
        d->pressedBlock = nullptr;
    }
    delete keyframe;
    // The selection signal goes out even when the removed keyframe was not selected.
    emit emitKeyframeSelectChange();
    updateViewport();
    return true;
}

// Only an exact source time matches, unlike nearKeyframe's gap; the first match in list order is
// removed, with undo.
bool QTLKeyframeEventFilter::removeKeyframeInfo(QMediaBlockChunk* block, qint64 time)
{
    QTLKeyframeController* controller = supportingController(block);
    if (!controller || !controller->keyframeNotes())
        return false;
    for (QKeyframeChunk* keyframe : keyframesOf(controller)) {
        if (keyframe->getKeyframeTime() == time)
            return removeKeyframeChunk(block, keyframe);
    }
    return false;
}

// Moves the first keyframe at exactly from to to, with no undo command and no limit check; true
// even when nothing matched, as long as the block has a list.
bool QTLKeyframeEventFilter::changeKeyframeTime(QMediaBlockChunk* block, qint64 from, qint64 to)
{
    QTLKeyframeController* controller = supportingController(block);
    if (!controller || !controller->keyframeNotes())
        return false;
    for (QKeyframeChunk* keyframe : keyframesOf(controller)) {
        if (keyframe->getKeyframeTime() == from) {
            keyframe->setKeyframeTime(to);
            break;
        }
    }
    keyframeChanged(block);
    updateViewport();
    return true;
}

// Removes at most one selected keyframe per block per call, the first in list order, each through
// removeKeyframeChunk so each removal gets its own undo command. Returns whether any was found.
bool QTLKeyframeEventFilter::deleteSelectKeyframeChunk()
{
    QTrackView* view = trackView();
    if (!view || !view->model())
        return false;
    bool found = false;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = view->trackOfRow(row);
        if (!track)
            continue;
        for (QMediaBlockChunk* block : blocksOf(track)) {
            QTLKeyframeController* controller = supportingController(block);
            if (!controller || !controller->keyframeNotes())
                continue;
            for (QKeyframeChunk* keyframe : keyframesOf(controller)) {
                if (keyframe->GetCheck() == 2) {
                    found = true;
                    removeKeyframeChunk(block, keyframe);
                    break;
                }
            }
        }
    }
    return found;
}

// The time is an offset from the drop point; the keyframe stays in draggedKeyframes until the drop
// ends.
void QTLKeyframeEventFilter::addDragKeyframeChunk(qint64 offset, QBaseKeyframeInfo* data)
{
    auto* keyframe = new QKeyframeChunk;
    keyframe->setKeyframeTime(offset);
    keyframe->setMediaDataClone(data);
    d->draggedKeyframes.push_back(keyframe);
}

QMediaBlockChunk* QTLKeyframeEventFilter::getDragAcceptMediaChunk() { return d->acceptBlock; }

// The old block's drag keyframe is cleared first, so at most one block shows the drag line.
void QTLKeyframeEventFilter::setDragKeyframeMedia(QMediaBlockChunk* block)
{
    if (d->acceptBlock)
        d->acceptBlock->getKeyframeController()->setDragKeyframe(nullptr);
    d->acceptBlock = block;
}

// The drop keyframe takes the source time under the cursor; with no accepting block nothing shows.
QMediaBlockChunk* QTLKeyframeEventFilter::acceptDragAt(const QPoint& pos)
{
    qint64 time = 0;
    QMediaBlockChunk* block = findAcceptKeyframeChunk(pos, time);
    setDragKeyframeMedia(block);
    if (block) {
        d->dropKeyframe->setKeyframeTime(time);
        block->getKeyframeController()->setDragKeyframe(d->dropKeyframe);
    }
    return block;
}

// Places each dragged keyframe at the drop time plus its offset, clamped to the block's played
// source range. Example: drop at source 3000, trim start 2000, duration 4000: offsets 0, 2500 and
// 5000 land at 3000, 5500 and 6000. A keyframe within the gap is replaced, so two dragged
// keyframes landing close together end as one. Nothing happens without dragged keyframes or a
// target block.
void QTLKeyframeEventFilter::dropFinishRefresh()
{
    QMediaBlockChunk* block = d->acceptBlock;
    if (d->draggedKeyframes.empty() || !block || !d->dropKeyframe)
        return;
    QTrackView* view = trackView();
    QRNTLUndoManager* undo = undoManager();
    {
        QRNTLUndoBracket bracket(undo, QStringLiteral("QTLKeyframeEventFilter::dropFinishRefresh"));
        // Commands are pushed only with both an undo manager and a view; the edits happen either
        // way.
        const bool record = undo && view;
        const qint64 base = d->dropKeyframe->getKeyframeTime();
        const qint64 trim = block->getPlayTrimStartTime();
        const qint64 duration = block->getPlayDuration();
        QTLKeyframeController* controller = supportingController(block);
        for (QKeyframeChunk* dragged : d->draggedKeyframes) {
            const qint64 time = std::min(std::max(dragged->getKeyframeTime() + base, trim), trim + duration);
            // A keyframe the drop overwrites is recorded as removed first, so undo brings it back.
            QKeyframeChunk* replaced = controller ? nearKeyframe(controller, time) : nullptr;
            if (replaced && record)
                undo->pushCommand([&]() -> QUndoCommand* { return new RNTLRemoveKeyframeCommand(view->timeline(), block, replaced); });
            auto* data = dynamic_cast<QBaseKeyframeInfo*>(dragged->getMediaDataController());
            QKeyframeChunk* keyframe = addKeyframeInfoToChunk(block, time, data, true);
            // A block that does not support keyframes gives null here and the dragged keyframe is
            // skipped.
            if (!keyframe)
                continue;
            if (record)
                undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddKeyframeCommand(view->timeline(), block, keyframe); });
            emit emitAddedKeyframe(block, keyframe);
        }
    }
    keyframeChanged(block);
    updateViewport();
    // The dragged keyframes are freed once placed.
    for (QKeyframeChunk* keyframe : d->draggedKeyframes)
        delete keyframe;
    d->draggedKeyframes.clear();
}

// Finds the block under the point and the source time there. Only the first block in the track's
// sorted order whose visible span holds x counts; if it takes no keyframes the answer is null even
// when another block overlaps. Example: x 450 in content pixels, block at vx 400 with trim start
// 2000: time is PosConvertTime(50) plus 2000.
QMediaBlockChunk* QTLKeyframeEventFilter::findAcceptKeyframeChunk(const QPoint& pos, qint64& time)
{
    QTrackView* view = trackView();
    QTimelinePrivate* info = TimelineInfo();
    if (!view || !view->model() || !info)
        return nullptr;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return nullptr;
    auto* track = dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!track || !view->trackIsEditEnable(track))
        return nullptr;
    const int x = pos.x() + info->scrollValue();
    std::vector<IBaseChunk*> chunks;
    track->getLocationSortList(chunks, false, false);
    for (IBaseChunk* chunk : chunks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!block)
            continue;
        const int vx = block->getVisibleStartX(info, false);
        const int vl = block->getVisibleLength(info, false);
        if (x < vx || x >= vx + vl)
            continue;
        if (!supportingController(block))
            return nullptr;
        time = info->PosConvertTime(x - vx) + block->getPlayTrimStartTime();
        return block;
    }
    return nullptr;
}

bool QTLKeyframeEventFilter::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(dragAcceptFormat()))
        return false;
    // A new drag starts with no target and the drop keyframe at 0.
    setDragKeyframeMedia(nullptr);
    d->dropKeyframe->setKeyframeTime(0);
    d->dragEntered = true;
    d->dragAccepted = true;
    if (QTLKeyframeDelegate* painter = keyframeDelegate())
        painter->setShowAcceptDraw(true);
    if (QTrackView* view = trackView())
        emit view->emitDragEnter();
    acceptDragAt(event->pos());
    updateViewport();
    // The enter is accepted even with no block under the cursor, so move events keep arriving.
    event->accept();
    return true;
}

bool QTLKeyframeEventFilter::dragMoveEvent(QDragMoveEvent* event)
{
    if (!d->dragAccepted)
        return false;
    // Ignoring the move marks the spot as no drop target, while the filter still consumes the
    // event.
    if (acceptDragAt(event->pos()))
        event->accept();
    else
        event->ignore();
    updateViewport();
    return true;
}

bool QTLKeyframeEventFilter::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!d->dragEntered)
        return false;
    if (QTrackView* view = trackView())
        emit view->emitDragLeave();
    setDragKeyframeMedia(nullptr);
    d->dragEntered = false;
    d->dragAccepted = false;
    if (QTLKeyframeDelegate* painter = keyframeDelegate())
        painter->setShowAcceptDraw(false);
    updateViewport();
    event->accept();
    return true;
}

bool QTLKeyframeEventFilter::dropEvent(QDropEvent* event)
{
    if (!d->dragAccepted)
        return false;
    d->dragEntered = false;
    d->dragAccepted = false;
    // Directly connected slots run before emit returns, and only the keyframes they add reach
    // dropFinishRefresh.
    emit emitDragAddKeyframe(const_cast<QMimeData*>(event->mimeData()));
    dropFinishRefresh();
    // Whatever the host added and the drop did not take goes now.
    for (QKeyframeChunk* keyframe : d->draggedKeyframes)
        delete keyframe;
    d->draggedKeyframes.clear();
    // Clearing the target also takes the drag line off its block.
    setDragKeyframeMedia(nullptr);
    if (QTLKeyframeDelegate* painter = keyframeDelegate())
        painter->setShowAcceptDraw(false);
    updateViewport();
    event->accept();
    return true;
}
