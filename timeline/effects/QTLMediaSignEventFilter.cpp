/*
 * Lets the user pick, drag, edit, add and remove markers inside media blocks on the track view. A
 * press on a marker button, found by fineOpearteSign, stores the marker and its block in Private.
 * Moves then shift the marker's time, snapping to gathered targets when the magnet is on and Ctrl
 * is not held. The release records one change command and puts the playhead on the marker, while
 * adds and removals are recorded through the undo manager inside brackets. Marker times are source
 * times of their block, and convertMediaTime turns them into timeline time.
 */
#include "timeline/effects/QTLMediaSignEventFilter.h"

#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QTLMediaSignDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaSignCommand.h"
#include "timeline/undo/RNTLMediaSignChangeCommand.h"
#include "timeline/undo/RNTLRemoveMediaSignCommand.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>

namespace {

// Returns null for an invalid index or for a chunk that is not a track.
QTrackItemChunk* trackOfIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

// Returns null when the block or its controller is missing, so callers need only check this
// result.
std::vector<QTimeSignInfo*>* signsOf(QMediaBlockChunk* block)
{
    QTLMediaSignController* signs = block ? block->getSignController() : nullptr;
    return signs ? signs->signList() : nullptr;
}

} // namespace

// Holds the state of one press-and-drag gesture. pressSign and pressBlock stay set from a press on
// a marker until the release, a removal of that marker or the deletion of its block.
struct QTLMediaSignEventFilter::Private
{
    QTrackView* view = nullptr;
    QTimeSignInfo* pressSign = nullptr;
    QMediaBlockChunk* pressBlock = nullptr;
    bool moved = false;
    // This is the press x in content coordinates, with the scroll value added, so the move handler
    // can measure its delta against the scrolled content.
    int pressX = 0;
    // Set by Ctrl in a key or move event. It is cleared when Ctrl is released and on every mouse
    // release.
    bool snapOff = false;
    bool snapped = false;
    std::vector<qint64> snapTargets;
    // Holds the auxiliary line width from before a left press thinned it to 1, so the release can
    // restore it.
    int savedLineWidth = 2;
    QPersistentModelIndex pressIndex;
    // Only a left press drags a marker; a right press on a marker opens the marker menu instead.
    bool leftPress = false;
};

QTLMediaSignEventFilter::QTLMediaSignEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(std::make_unique<Private>())
{
    d->view = this->trackView();
    InstallEventFilter();
}

QTLMediaSignEventFilter::~QTLMediaSignEventFilter() = default;

QRNTimeLineWgt* QTLMediaSignEventFilter::timeLineWgt()
{
    return d->view ? d->view->timeline() : nullptr;
}

void QTLMediaSignEventFilter::repaint()
{
    if (d->view)
        d->view->viewport()->update();
}

// When there is no undo manager, or pushCommand returns false, the command is deleted here, so
// callers never delete what they pass in.
void QTLMediaSignEventFilter::record(QUndoCommand* command)
{
    QRNTLUndoManager* manager = undoManager();
    if (!manager || !manager->pushCommand([command] { return command; }))
        delete command;
}

bool QTLMediaSignEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the track view's viewport are handled, and only mouse events; everything else
    // passes through untouched.
    if (!d->view || watched != d->view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return mouseDoubleClick(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

void QTLMediaSignEventFilter::deletedBlockChunk(QMediaBlockChunk* block, bool)
{
    // This clears the pressed marker if its block goes away mid-gesture, so a later move or
    // release does not touch freed memory.
    if (block && block == d->pressBlock) {
        d->pressBlock = nullptr;
        d->pressSign = nullptr;
    }
}

QTLMediaSignDelegate* QTLMediaSignEventFilter::signDeleagte()
{
    if (!d->view || !d->view->trackDelegate() || !d->view->trackDelegate()->trackBlockDelegate())
        return nullptr;
    return d->view->trackDelegate()->trackBlockDelegate()->mediaSignDelegate();
}

// Hit test: walks the blocks of the editable track under the point in location order and returns
// the first marker whose clipped button contains the point. It also hands back that marker's
// block, and null leaves the block null.
QTimeSignInfo* QTLMediaSignEventFilter::fineOpearteSign(const QPoint& pos, QMediaBlockChunk** block)
{
    if (block)
        *block = nullptr;
    QTimelinePrivate* info = TimelineInfo();
    QTLMediaSignDelegate* painter = signDeleagte();
    if (!d->view || !d->view->model() || !info || !painter)
        return nullptr;
    const QModelIndex index = d->view->indexAt(pos);
    // A negative row or column means there is no track row under the point.
    if (index.row() < 0 || index.column() < 0)
        return nullptr;
    QTrackItemChunk* track = trackOfIndex(index);
    if (!track || !d->view->trackIsEditEnable(track))
        return nullptr;
    const int offset = painter->signDrawAttribute().topOffset;
    const int bw = painter->signButtonWidth(), bh = painter->signButtonHeight();
    const int hv = info->scrollValue();
    // page is the visible width plus one pixel and bounds the block span test below.
    const int page = info->pageStep() + 1;
    const QRect row = drawTrackRect(index);
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    for (IBaseChunk* chunk : blocks) {
        auto* media = dynamic_cast<QMediaBlockChunk*>(chunk);
        std::vector<QTimeSignInfo*>* signs = signsOf(media);
        if (!signs || signs->empty())
            continue;
        const int sx = media->getVisibleStartX(info, false) - hv;
        const int ex = sx + media->getVisibleLength(info, false);
        // This skips a block whose visible span [sx, ex] misses [0, page]; for example, sx = -300
        // and ex = -20 gives 0 > -20, so the block is skipped.
        if (std::max(sx, 0) > std::min(ex, page))
            continue;
        const QRect area = drawMediaRect(row, media);
        for (QTimeSignInfo* sign : *signs) {
            // The button is centred on the marker by half a button width, as the painter draws it,
            // so clicks land where buttons are seen.
            const int x = info->timeConvertVisiblePos(convertMediaTime(media, sign->time)) - bw / 2 - hv;
            const QRect button = QRect(x, area.top() + offset, bw, bh).intersected(area);
            if (button.width() > 0 && button.contains(pos)) {
                if (block)
                    *block = media;
                return sign;
            }
        }
    }
    return nullptr;
}

bool QTLMediaSignEventFilter::mousePress(QMouseEvent* event)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!d->view || !info)
        return false;
    // Resetting on every press means a marker from an earlier gesture is never moved by this one.
    d->moved = false;
    d->pressSign = nullptr;
    d->pressBlock = nullptr;
    const QPoint pos = event->pos();
    QMediaBlockChunk* block = nullptr;
    QTimeSignInfo* sign = fineOpearteSign(pos, &block);
    d->leftPress = event->button() == Qt::LeftButton;
    if (!sign)
        return false;
    d->pressSign = sign;
    d->pressBlock = block;
    d->pressIndex = d->view->indexAt(pos);
    // The release compares the marker against pressTime, and each move adds the pointer's time
    // delta to it, so the drag never accumulates rounding from step to step.
    d->pressX = pos.x() + info->scrollValue();
    sign->pressTime = sign->time;
    QRNTimeLineWgt* wgt = timeLineWgt();
    if (d->leftPress) {
        sign->selected = true;
        if (QAuxiliaryLineDelegate* overlay = wgt ? wgt->auxiliaryLineDelegate() : nullptr) {
            // The guide line is drawn one pixel wide during the drag; its earlier width is
            // restored on release.
            d->savedLineWidth = overlay->getDrawLineWidth();
            overlay->setDrawLineWidth(1);
        }
        // Snap targets are gathered once per press rather than on every move.
        saveNearPressPos();
        showSignTipsInfo();
        repaint();
    } else if (wgt && wgt->menuManager()) {
        wgt->menuManager()->showCustomMediaSignMenu(pos);
    }
    // A press on a marker is consumed for either button, so the track view does not also start a
    // block selection or drag.
    return true;
}

// Gathers snap targets in timeline time: every media time the view lists, the playhead when
// playing is enabled, the markers of the strip view, and the markers of every block except the
// pressed one.
void QTLMediaSignEventFilter::saveNearPressPos()
{
    d->snapTargets.clear();
    if (!d->view)
        return;
    d->view->getAllMediaTimeList(d->snapTargets);
    QTLPlayControl* play = d->view->playControl();
    if (play && play->playEnable())
        d->snapTargets.push_back(play->playTime());
    QRNTimeLineWgt* wgt = timeLineWgt();
    if (QTimeSignView* strip = wgt ? wgt->timeSignView() : nullptr)
        strip->getAllNearSignPos(d->snapTargets);
    getAllMediaNearSignPos(d->snapTargets, d->pressBlock);
}

bool QTLMediaSignEventFilter::mouseMove(QMouseEvent* event)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!d->pressSign || !d->pressBlock || !d->leftPress || !info || !d->view)
        return false;
    d->moved = true;
    QMediaBlockChunk* block = d->pressBlock;
    // The delta is measured in content pixels from the press point, so pixels scrolled since the
    // press count as movement.
    const qint64 delta = info->PosConvertTime(event->pos().x() + info->scrollValue() - d->pressX);
    // t is the dragged marker's new position in timeline time, before snapping and clamping.
    qint64 t = delta + d->pressSign->pressTime + block->getPlayStartTime() - block->getPlayTrimStartTime();
    // Ctrl must be the only modifier held to turn snapping off, and it stays off until Ctrl is
    // released or the mouse is.
    if (event->modifiers() == Qt::ControlModifier)
        d->snapOff = true;
    if (d->view->blockMagnetEable() && !d->snapOff) {
        std::vector<long long> moving{t};
        const qint64 e = d->view->fineBlockNearOffest(d->snapTargets, moving);
        d->snapped = false;
        // The offset from fineBlockNearOffest is applied only when it is non-zero and its pixel
        // width is at most 4; an offset that converts to 3 pixels snaps, one that converts to 6
        // does not.
        if (e != 0 && info->timeConvertVisiblePos(std::llabs(e)) <= 4) {
            t -= e;
            d->snapped = true;
        }
    }
    // Keeps the marker inside the block's played span; with a start of 2000 and a duration of
    // 1000, t stays within [2000, 3000] before it is turned back into source time.
    t = std::clamp(t, block->getPlayStartTime(), block->getPlayStartTime() + block->getPlayDuration());
    d->pressSign->time = t + block->getPlayTrimStartTime() - block->getPlayStartTime();
    showSignTipsInfo();
    repaint();
    return true;
}

// Adds the snap guide only while a real drag has snapped with snapping enabled.
void QTLMediaSignEventFilter::updateNearLine(QAuxiliaryLineDelegate* overlay)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!overlay || !info || !d->moved || !d->pressSign || !d->pressBlock || !d->snapped || d->snapOff)
        return;
    overlay->addNearLine(info->timeConvertVisiblePos(convertMediaTime(d->pressBlock, d->pressSign->time)));
}

// Returning false lets the key reach the view as well.
bool QTLMediaSignEventFilter::keyPress(QKeyEvent* event)
{
    if (event && event->modifiers() == Qt::ControlModifier)
        d->snapOff = true;
    return false;
}

// Any key release without Ctrl held turns snapping back on.
bool QTLMediaSignEventFilter::keyRelease(QKeyEvent* event)
{
    if (event && !(event->modifiers() & Qt::ControlModifier))
        d->snapOff = false;
    return false;
}

// The snap state and press index are cleared on every release, even one that follows no marker
// press.
bool QTLMediaSignEventFilter::mouseRelease(QMouseEvent*)
{
    d->snapOff = false;
    d->snapped = false;
    d->pressIndex = QPersistentModelIndex();
    QTimeSignInfo* sign = d->pressSign;
    if (!sign)
        return false;
    QPoint origin(0, 0);
    showBlockTip(false, origin, QString());
    QRNTimeLineWgt* wgt = timeLineWgt();
    if (d->leftPress)
        if (QAuxiliaryLineDelegate* overlay = wgt ? wgt->auxiliaryLineDelegate() : nullptr)
            overlay->setDrawLineWidth(d->savedLineWidth);
    // Only a drag that changed the marker is recorded, as one command holding the pre-drag copy
    // and the current values.
    if (d->moved && d->pressBlock) {
        QTimeSignInfo before = *sign;
        before.time = sign->pressTime;
        if (!(before == *sign)) {
            QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMediaSignEventFilter::mouseReleaseEvent"));
            record(new RNTLMediaSignChangeCommand(wgt, d->pressBlock, before, *sign));
        }
    }
    // The playhead moves to the marker's timeline time, or receives -1 when the block was deleted
    // during the gesture.
    const qint64 at = d->pressBlock ? convertMediaTime(d->pressBlock, sign->time) : -1;
    if (QTLPlayControl* play = d->view ? d->view->playControl() : nullptr) {
        play->setCurrentTime(at, false);
        emit play->emitPlayTimeEdit(at);
    }
    sign->selected = false;
    d->pressSign = nullptr;
    d->pressBlock = nullptr;
    repaint();
    return true;
}

bool QTLMediaSignEventFilter::mouseDoubleClick(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || !d->view)
        return false;
    QMediaBlockChunk* block = nullptr;
    QTimeSignInfo* sign = fineOpearteSign(event->pos(), &block);
    if (!sign)
        return false;
    emit emitEditSign(block, sign);
    return true;
}

void QTLMediaSignEventFilter::showSignTipsInfo()
{
    QTimelinePrivate* info = TimelineInfo();
    QTLMediaSignDelegate* painter = signDeleagte();
    QTimeSignInfo* sign = d->pressSign;
    if (!sign || !d->pressBlock || !info || !painter || !d->view || !d->view->model() || !d->pressIndex.isValid())
        return;
    const QString text = sign->tipText(*info, d->view->font());
    QBlockTipsWgt* tip = d->view->blockResizeTipsWgt();
    const QSize tipSize = tip ? tip->size() : QSize();
    const QSize viewport = d->view->viewport()->size();
    int x = info->timeConvertVisiblePos(convertMediaTime(d->pressBlock, sign->time)) - info->scrollValue();
    x = std::max(0, std::min(x, viewport.width() - tipSize.width()));
    int y = d->view->visualRect(d->pressIndex).top() + painter->signDrawAttribute().topOffset +
            painter->signButtonHeight() + 5;
    y = std::max(0, y);
    if (y + tipSize.height() > viewport.height())
        y = viewport.height() - tipSize.height() - 2;
    QPoint at(x, y);
    showBlockTip(true, at, text);
}

QTimeSignInfo* QTLMediaSignEventFilter::addMediaSign(QMediaBlockChunk* block, long long time)
{
    QTimeSignInfo record;
    record.time = time;
    return addMediaSign(block, record);
}

// Negative times and blocks without a controller are refused. A record whose id is 0 or already
// used in the block gets a new id, so ids stay distinct within the block. The copy is appended
// unsorted, and an add command is recorded in its own bracket.
QTimeSignInfo* QTLMediaSignEventFilter::addMediaSign(QMediaBlockChunk* block, QTimeSignInfo& record)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    if (!signs || record.time < 0)
        return nullptr;
    const bool taken = record.id == 0 || findMediaSign(block, record.id);
    auto* sign = new QTimeSignInfo(record);
    if (taken)
        sign->id = QTimeSignInfo::newId();
    signs->push_back(sign);
    {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMediaSignEventFilter::addMediaSign"));
        this->record(new RNTLAddMediaSignCommand(timeLineWgt(), block, sign));
    }
    repaint();
    return sign;
}

// Only a marker in the block's list is removed. The remove command is made before the marker is
// unlinked and deleted here, and the press state is cleared if it pointed at it.
bool QTLMediaSignEventFilter::removeMediaSign(QMediaBlockChunk* block, QTimeSignInfo* sign)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    if (!signs || !sign || std::find(signs->begin(), signs->end(), sign) == signs->end())
        return false;
    {
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMediaSignEventFilter::removeMediaSign"));
        record(new RNTLRemoveMediaSignCommand(timeLineWgt(), block, sign));
        block->getSignController()->eraseSign(sign);
    }
    if (sign == d->pressSign) {
        d->pressSign = nullptr;
        d->pressBlock = nullptr;
    }
    delete sign;
    repaint();
    return true;
}

bool QTLMediaSignEventFilter::removeMediaSign(QMediaBlockChunk* block, long long time)
{
    // Removes the first marker at exactly that source time; when there is none, indexOf gives -1,
    // at returns null and the call returns false.
    return removeMediaSign(block, at(block, indexOf(block, time)));
}

// Copies every field of the record except the id, repaints, then records the old and new values.
// An equal record changes nothing and records nothing.
void QTLMediaSignEventFilter::changeMediaSignInfo(QMediaBlockChunk* block, QTimeSignInfo* sign, QTimeSignInfo& record)
{
    if (!sign || *sign == record)
        return;
    const QTimeSignInfo before = *sign;
    const quint64 id = sign->id;
    *sign = record;
    sign->id = id;
    repaint();
    QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMediaSignEventFilter::changeSingInfo"));
    this->record(new RNTLMediaSignChangeCommand(timeLineWgt(), block, before, *sign));
}

// Returns the first exact time match in list order, or -1 when there is none.
int QTLMediaSignEventFilter::indexOf(QMediaBlockChunk* block, long long time)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    if (!signs)
        return -1;
    auto it = std::find_if(signs->begin(), signs->end(), [time](QTimeSignInfo* s) { return s->time == time; });
    return it == signs->end() ? -1 : static_cast<int>(it - signs->begin());
}

QTimeSignInfo* QTLMediaSignEventFilter::at(QMediaBlockChunk* block, int index)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    if (!signs || index < 0 || index >= static_cast<int>(signs->size()))
        return nullptr;
    return (*signs)[index];
}

QTimeSignInfo* QTLMediaSignEventFilter::findMediaSign(QMediaBlockChunk* block, quint64 id)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    // Id 0 never matches any marker.
    if (!signs || id == 0)
        return nullptr;
    auto it = std::find_if(signs->begin(), signs->end(), [id](QTimeSignInfo* s) { return s->id == id; });
    return it == signs->end() ? nullptr : *it;
}

void QTLMediaSignEventFilter::clear()
{
    {
        // Every removal falls into one bracket, and the press state is reset only after the
        // bracket closes.
        QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMediaSignEventFilter::clear"));
        releaseSign();
    }
    d->pressSign = nullptr;
    d->pressBlock = nullptr;
    repaint();
}

// Records a remove for each marker of every block, then deletes the record and empties the list;
// clear calls it inside a bracket.
void QTLMediaSignEventFilter::releaseSign()
{
    if (!d->view || !d->view->model())
        return;
    QRNTimeLineWgt* wgt = timeLineWgt();
    for (int row = 0; row < d->view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = d->view->trackOfRow(row);
        for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            std::vector<QTimeSignInfo*>* signs = signsOf(block);
            if (!signs)
                continue;
            for (QTimeSignInfo* sign : *signs) {
                record(new RNTLRemoveMediaSignCommand(wgt, block, sign));
                delete sign;
            }
            signs->clear();
        }
    }
}

// Adds a marker at the playhead to every block with check value 2 whose span [start, start +
// duration) holds it, skipping blocks already marked at that source time. For example, playhead
// 5000 with play start 4000 and trim 1000 gives source time 2000.
void QTLMediaSignEventFilter::addSignForPlayTime()
{
    QTLPlayControl* play = d->view ? d->view->playControl() : nullptr;
    if (!play || !d->view->model())
        return;
    const qint64 t = play->playTime();
    for (int row = 0; row < d->view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = d->view->trackOfRow(row);
        for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (!block || block->GetCheck() != 2 || t < block->getBlockStartTime() ||
                t >= block->getBlockStartTime() + block->getBlockDuration())
                continue;
            const qint64 m = t - block->getPlayStartTime() + block->getPlayTrimStartTime();
            if (indexOf(block, m) < 0)
                addMediaSign(block, m);
        }
    }
}

// Returns -1 unless exactly one block with check value 2 lies under the playhead. It returns 0
// with the existing marker at that time, or 1 with a newly added one, written through sign when it
// is given.
int QTLMediaSignEventFilter::addMediaSignOnPlayTime(QTimeSignInfo** sign)
{
    QTLPlayControl* play = d->view ? d->view->playControl() : nullptr;
    if (!play || !d->view->model())
        return -1;
    const qint64 t = play->playTime();
    QMediaBlockChunk* found = nullptr;
    int under = 0;
    for (int row = 0; row < d->view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = d->view->trackOfRow(row);
        for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (block && block->GetCheck() == 2 && block->getBlockStartTime() <= t &&
                t < block->getBlockStartTime() + block->getBlockDuration()) {
                found = block;
                ++under;
            }
        }
    }
    if (under != 1)
        return -1;
    const qint64 m = t - found->getPlayStartTime() + found->getPlayTrimStartTime();
    if (QTimeSignInfo* existing = at(found, indexOf(found, m))) {
        if (sign)
            *sign = existing;
        return 0;
    }
    QTimeSignInfo* added = addMediaSign(found, m);
    if (sign)
        *sign = added;
    return 1;
}

// Turns a source time into timeline time, the inverse of the step in addSignForPlayTime; it
// returns -1 without a block.
qint64 QTLMediaSignEventFilter::convertMediaTime(QMediaBlockChunk* block, long long time)
{
    if (!block)
        return -1;
    return time + block->getPlayStartTime() - block->getPlayTrimStartTime();
}

// Appends the timeline times of played markers from every block except the given one, so a dragged
// marker does not snap to its own block's markers.
void QTLMediaSignEventFilter::getAllMediaNearSignPos(std::vector<qint64>& times, QMediaBlockChunk* except)
{
    if (!d->view || !d->view->model())
        return;
    for (int row = 0; row < d->view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = d->view->trackOfRow(row);
        for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(node);
            if (block && block != except)
                getMediaValidSignTime(block, times);
        }
    }
}

// Only markers strictly after the trim start and less than one play duration beyond it become
// targets. For example, with trim 300 and duration 1000, source times 300 and 1300 are left out
// while 301 to 1299 are kept.
void QTLMediaSignEventFilter::getMediaValidSignTime(QMediaBlockChunk* block, std::vector<qint64>& times)
{
    std::vector<QTimeSignInfo*>* signs = signsOf(block);
    if (!signs)
        return;
    const qint64 trim = block->getPlayTrimStartTime();
    for (QTimeSignInfo* sign : *signs)
        if (trim < sign->time && sign->time - trim < block->getPlayDuration())
            times.push_back(convertMediaTime(block, sign->time));
}
