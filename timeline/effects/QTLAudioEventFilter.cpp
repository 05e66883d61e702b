/*
 * Turns mouse events on the track view's viewport into edits of a media block's audio. A press
 * hit-tests volume lines and fade handles and saves the block's press value. Moves drag the chosen
 * value and show a tip. The release records one undo command that compares the saved value with
 * the current one. Hover without a button shows the fade buttons and highlights the volume line
 * under the cursor. Public entry points change volume, fades, mute and the audio switch from code,
 * and detach a block's audio into a new block.
 */
#include "timeline/effects/QTLAudioEventFilter.h"

#include "timeline/effects/PolicySupport.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QBaseAudioRefreshObject.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLChangeAudioMuteCommand.h"
#include "timeline/undo/RNTLChangeFadeOutCommand.h"
#include "timeline/undo/RNTLChangeHaveAudioEanbleCommand.h"
#include "timeline/undo/RNTLChangeVolumeCommand.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Null for an invalid index or for a row whose chunk is not a track.
QTrackItemChunk* trackOfIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

// The translation file keeps no trailing blanks, so the labels are looked up without the
// one that separates them from their value.
QString label(const QString& translated) { return translated + QLatin1Char(' '); }

// A block has an audio layer only when it exists, its background audio is enabled and it has an
// audio controller. The change methods below touch nothing otherwise.
bool hasAudioLayer(QMediaBlockChunk* block)
{
    return block && block->getAudioBgEnable() && block->getAudioController();
}

} // namespace

// Drag and hover state shared by the mouse handlers. The block pointers are borrowed, not owned,
// so deletedBlockChunk and reRefresh must clear them.
struct QTLAudioEventFilter::Private
{
    QTrackView* view = nullptr;
    // True between a press and its release. mouseMove uses it to skip hover updates while a button
    // is held.
    bool pressed = false;
    // Whether the press hit a line or handle. Release keeps the open-hand cursor only after such a
    // press.
    bool pressHit = false;
    QMediaBlockChunk* volumeBlock = nullptr;
    // Captured at press: the volume rect for a line drag, or the audio area for a fade drag.
    // mouseMove measures positions against it instead of recomputing it.
    QRect operateRect;
    // Offset of the cursor from the line at press. It is subtracted while dragging so the value
    // does not jump to the cursor.
    int volumeOffset = 0;
    // Persistent, so the tip can still locate the pressed row if the model changes during the
    // drag.
    QPersistentModelIndex pressIndex;
    bool fadeIn = false;
    QMediaBlockChunk* fadeBlock = nullptr;
    int fadeOffset = 0;
    // Block whose volume line is highlighted by hover.
    QMediaBlockChunk* hoverVolumeBlock = nullptr;
    // Block whose fade buttons are shown by hover.
    QMediaBlockChunk* fadeShowBlock = nullptr;
};

QTLAudioEventFilter::QTLAudioEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(std::make_unique<Private>())
{
    d->view = this->trackView();
    InstallEventFilter();
}

QTLAudioEventFilter::~QTLAudioEventFilter() = default;

QRNTimeLineWgt* QTLAudioEventFilter::timeLineWgt()
{
    // Yields null unless the track view's parent is a timeline widget.
    return d->view ? qobject_cast<QRNTimeLineWgt*>(d->view->parent()) : nullptr;
}

void QTLAudioEventFilter::repaint()
{
    if (d->view)
        d->view->viewport()->update();
}

QTLAudioDelegate* QTLAudioEventFilter::audioDelegate()
{
    // Each link of the chain (view, track delegate, block delegate) is checked, so a view without
    // delegates gives null.
    if (!d->view || !d->view->trackDelegate() || !d->view->trackDelegate()->trackBlockDelegate())
        return nullptr;
    return d->view->trackDelegate()->trackBlockDelegate()->audioDelegate();
}

bool QTLAudioEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport events are handled. Returning false passes everything else on to the view.
    if (!d->view || watched != d->view->viewport())
        return false;
    // The cutter draws audio without editing it: every event goes on to the view.
    QTLAudioDelegate* delegate = audioDelegate();
    if (delegate && (!delegate->getAudioDrawEnable() || !delegate->getAudioEditEnable()))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Set before dispatch so the handlers already see the state of this event.
        d->pressed = true;
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        d->pressed = false;
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

void QTLAudioEventFilter::reRefresh()
{
    // Only pointers are dropped. The cursor, the active volume and the fade-show flags on the
    // blocks are left as they are.
    d->volumeBlock = nullptr;
    d->fadeBlock = nullptr;
    d->hoverVolumeBlock = nullptr;
    d->fadeShowBlock = nullptr;
}

void QTLAudioEventFilter::deletedBlockChunk(QMediaBlockChunk* block, bool)
{
    // One block may sit in several slots at once, so every slot is checked instead of stopping at
    // the first match.
    for (QMediaBlockChunk** kept : {&d->volumeBlock, &d->fadeBlock, &d->hoverVolumeBlock, &d->fadeShowBlock})
        if (*kept == block)
            *kept = nullptr;
}

void QTLAudioEventFilter::showBlockTip(bool show, QPoint& pos, QString text)
{
    QTLBaseTrackViewEventFilter::showBlockTip(show, pos, text);
}

void QTLAudioEventFilter::reRefreshAudioData(QMediaBlockChunk* block)
{
    // Restarts the refresh object's work for the block and repaints. Blocks without a controller
    // or a refresh object are ignored.
    QTLAudioController* audio = block ? block->getAudioController() : nullptr;
    if (!audio || !audio->getMediaRefreshObject())
        return;
    audio->getMediaRefreshObject()->restartRefreh();
    repaint();
}

void QTLAudioEventFilter::changeAudioVolume(QMediaBlockChunk* block, double volume, bool)
{
    if (!block)
        return;
    // Without an audio layer the value is left alone, but the view still repaints.
    QTLAudioController* audio = hasAudioLayer(block) ? block->getAudioController() : nullptr;
    // Only a value that differs under equalDouble is stored. No signal and no undo command come
    // from this path.
    if (audio && !QTimelinePrivate::equalDouble(audio->getAudioVolume(false), volume))
        audio->setAudioVolume(volume);
    repaint();
}

bool QTLAudioEventFilter::changeMediaVolume(QMediaBlockChunk* block, double volume, bool emitSignal)
{
    // Returns true even when the volume was already equal, as long as the layer exists. The signal
    // is emitted only for an actual change and only when emitSignal is set.
    if (!hasAudioLayer(block))
        return false;
    QTLAudioController* audio = block->getAudioController();
    if (!QTimelinePrivate::equalDouble(audio->getAudioVolume(false), volume)) {
        audio->setAudioVolume(volume);
        if (emitSignal)
            emit emitVolumeEdited(block);
    }
    return true;
}

void QTLAudioEventFilter::setMediaVolume(QMediaBlockChunk* block, double volume, bool repaintView)
{
    // Unlike changeMediaVolume, a change here always emits the edit signal.
    if (hasAudioLayer(block) && !QTimelinePrivate::equalDouble(block->getAudioController()->getAudioVolume(false), volume)) {
        block->getAudioController()->setAudioVolume(volume);
        emit emitVolumeEdited(block);
    }
    if (repaintView)
        repaint();
}

void QTLAudioEventFilter::changeAudioFadeInTime(QMediaBlockChunk* block, qint64 length, bool)
{
    if (!block)
        return;
    changeFadeInTime(block, length, false);
    repaint();
}

void QTLAudioEventFilter::changeAudioFadeOutTime(QMediaBlockChunk* block, qint64 length, bool)
{
    if (!block)
        return;
    changeFadeOutTime(block, length, false);
    repaint();
}

void QTLAudioEventFilter::setMediaFadeInTime(QMediaBlockChunk* block, qint64 length, bool repaintView)
{
    // Passes true so this path emits emitFadeInEdited when the length changes.
    changeFadeInTime(block, length, true);
    if (repaintView)
        repaint();
}

void QTLAudioEventFilter::setMediaFadeOutTime(QMediaBlockChunk* block, qint64 length, bool repaintView)
{
    changeFadeOutTime(block, length, true);
    if (repaintView)
        repaint();
}

bool QTLAudioEventFilter::changeFadeInTime(QMediaBlockChunk* block, qint64 length, bool emitSignal)
{
    return changeFadeTime(block, length, emitSignal, true);
}

bool QTLAudioEventFilter::changeFadeOutTime(QMediaBlockChunk* block, qint64 length, bool emitSignal)
{
    return changeFadeTime(block, length, emitSignal, false);
}

// Shared by both fades. An unchanged length returns false early, so it produces no signal and no
// undo command.
bool QTLAudioEventFilter::changeFadeTime(QMediaBlockChunk* block, qint64 length, bool emitSignal, bool fadeIn)
{
    if (!hasAudioLayer(block))
        return false;
    QTLAudioController* audio = block->getAudioController();
    // The argument false selects the current length. mouseRelease uses true to read the value from
    // before the drag.
    const qint64 old = fadeIn ? audio->getFadeInTime(false) : audio->getFadeOutTime(false);
    if (old == length)
        return false;
    if (fadeIn)
        audio->setFadeInTime(length);
    else
        audio->setFadeOutTime(length);
    if (emitSignal) {
        if (fadeIn)
            emit emitFadeInEdited(block);
        else
            emit emitFadeOutEdited(block);
    }
    // The factory captures by reference, so it is valid only during this call. It builds the
    // command from the old and new length.
    if (QRNTLUndoManager* manager = undoManager())
        manager->recordCommand([&](QUndoCommand* parent) -> RNTLBaseUndoCommand* {
            if (fadeIn)
                return new RNTLChangeFadeInCommand(timeLineWgt(), block, old, length, parent);
            return new RNTLChangeFadeOutCommand(timeLineWgt(), block, old, length, parent);
        });
    return true;
}

void QTLAudioEventFilter::changeMediaAudioEnable(QMediaBlockChunk* block, bool enable, bool ownUndo)
{
    // A null block or an unchanged switch does nothing, so no signal and no undo command appear.
    if (!block || block->getHaveAudioEnable() == enable)
        return;
    const bool old = block->getHaveAudioEnable();
    block->setHaveAudioEnable(enable);
    emit emitAudioEnableChange(block);
    {
        // With ownUndo the bracket makes this change its own undo step. Otherwise the command
        // joins whatever step the caller opened. The inner scope closes the bracket before the
        // repaint.
        std::unique_ptr<QRNTLUndoBracket> bracket;
        if (ownUndo)
            bracket = std::make_unique<QRNTLUndoBracket>(undoManager(), QStringLiteral("change Media AudioEnable code set"));
        QRNTLUndoManager* manager = undoManager();
        if (manager)
            manager->pushCommand([&]() -> QUndoCommand* { return new RNTLChangeHaveAudioEanbleCommand(timeLineWgt(), block, old, enable); });
    }
    repaint();
}

bool QTLAudioEventFilter::changeMediaMute(QMediaBlockChunk* block, bool mute, bool emitSignal)
{
    if (!hasAudioLayer(block))
        return false;
    QTLAudioController* audio = block->getAudioController();
    if (audio->getAudioMute() != mute) {
        audio->setAudioMute(mute);
        if (emitSignal)
            emit emitAudioMuteEdited(block);
    }
    return true;
}

void QTLAudioEventFilter::changeAudioMute(QMediaBlockChunk* block, bool mute, bool emitSignal, bool ownUndo)
{
    QTLAudioController* audio = block ? block->getAudioController() : nullptr;
    if (!audio || audio->getAudioMute() == mute)
        return;
    const bool old = audio->getAudioMute();
    // The mute value is written only when background audio is enabled. The undo command below is
    // pushed either way, with the old and the requested value.
    if (block->getAudioBgEnable()) {
        audio->setAudioMute(mute);
        if (emitSignal)
            emit emitAudioMuteEdited(block);
    }
    {
        std::unique_ptr<QRNTLUndoBracket> bracket;
        if (ownUndo)
            bracket = std::make_unique<QRNTLUndoBracket>(undoManager(), QStringLiteral("change Audio Mute set"));
        QRNTLUndoManager* manager = undoManager();
        if (manager)
            manager->pushCommand([&]() -> QUndoCommand* { return new RNTLChangeAudioMuteCommand(timeLineWgt(), block, old, mute); });
    }
    repaint();
}

void QTLAudioEventFilter::correctMediaFadeTime(QMediaBlockChunk* block, bool fadeOutFirst)
{
    QTLAudioDelegate* delegate = audioDelegate();
    if (!block || !delegate || !delegate->getAudioDrawEnable() || !delegate->getAudioEditEnable())
        return;
    QTLAudioController* audio = block->getAudioController();
    if (!block->getHaveAudioEnable() || !audio)
        return;
    // Example with duration 100, fade-in 70 and fade-out 50. With fadeOutFirst, room is 50 and the
    // fade-in becomes 50. Otherwise the fade-in stays 70 and the fade-out becomes 100 - max(50,
    // 70) = 30.
    const qint64 duration = block->getBlockDuration();
    const qint64 in = audio->getFadeInTime(false);
    const qint64 out = audio->getFadeOutTime(false);
    if (fadeOutFirst) {
        qint64 room = duration - out;
        // A fade-out longer than the block is cut to the block's length, which leaves no room for
        // a fade-in.
        if (room < 0) {
            changeFadeOutTime(block, duration, true);
            room = 0;
        }
        changeFadeInTime(block, std::max<qint64>(0, std::min(in, room)), true);
    } else {
        qint64 fadeIn = in;
        if (in > duration) {
            changeFadeInTime(block, duration, true);
            fadeIn = duration;
        }
        // The fade-out may start no earlier than the fade-in ends. The outer max keeps the length
        // non-negative.
        changeFadeOutTime(block, std::max<qint64>(0, duration - std::max(duration - out, fadeIn)), true);
    }
    repaint();
}

void QTLAudioEventFilter::correctSelectMediaFade(bool fadeOutFirst)
{
    QTLAudioDelegate* delegate = audioDelegate();
    if (!d->view || !delegate || !delegate->getAudioDrawEnable() || !delegate->getAudioEditEnable())
        return;
    QAbstractItemModel* model = d->view->model();
    if (!model)
        return;
    // The scan stops at the first row that is not an editable track, so later rows are not
    // visited.
    for (int row = 0; row < model->rowCount(); ++row) {
        QTrackItemChunk* track = trackOfIndex(model->index(row, 0));
        if (!track || !d->view->trackIsEditEnable(track))
            break;
        std::vector<IBaseChunk*> blocks;
        track->getLocationSortList(blocks, true, false);
        for (IBaseChunk* chunk : blocks) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
            // Only blocks with check state 2 are corrected.
            if (block && block->GetCheck() == 2)
                correctMediaFadeTime(block, fadeOutFirst);
        }
    }
}

bool QTLAudioEventFilter::detachVideoMediaAudio(QMediaBlockChunk* block)
{
    QRNTimeLineWgt* wgt = timeLineWgt();
    // A block with neither background audio nor a watermark has nothing to detach.
    if (!block || !wgt || (!block->getAudioBgEnable() && !block->getWatermarkEnable()))
        return false;
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    QTrackManager* manager = wgt->trackManager(false);
    if (!track || !manager)
        return false;
    // The variant is passed to the manager's copy-audio call before it is set on the copy.
    QVariant value = block->getVariant();
    manager->emitBlockChunkCopyAudioData(block, value);
    // Without a copy nothing may change: the block keeps its audio.
    QMediaBlockChunk* copy = wgt->copyCreateBlockChunk(block);
    if (!copy)
        return false;
    // The copy becomes a plain audio block. It has no watermark, no icon and no group, uses the
    // default motion, keyframe and transition policies, and has its keyframes released.
    copy->setMediaType(BlockMediaAudio);
    copy->setWatermarkEnable(false);
    copy->setAudioBgEnable(true);
    copy->setVariant(value);
    copy->setBlockIcon(QImage(), true);
    copy->setGroupIndex(-1);
    if (QTLMotionController* motion = copy->getMotionController())
        motion->setSupportMotion(TL::PolicySupportDefault);
    if (QTLKeyframeController* keyframes = copy->getKeyframeController()) {
        keyframes->releaseAll();
        keyframes->setSupportKeyframe(TL::PolicySupportDefault);
    }
    if (QTLTransitionController* transition = copy->getTransitionController())
        transition->setSupportTransition(TL::PolicySupportDefault);
    // Both the source block and the copy get check state 2.
    block->SetCheck(2);
    copy->SetCheck(2);

    // Everything from here to the end of the method forms one undo step. The bracket closes when
    // it leaves scope.
    QRNTLUndoBracket bracket(undoManager(), QStringLiteral("detach MediaAudio code set"));
    const int sourceRow = manager->indexOf(track);
    // The candidate is the track right after the source track in manager order, mapped to its
    // sorted position.
    const int targetSource = sourceRow + 1;
    QTrackItemChunk* target = wgt->trackItemChunkAt(wgt->sourceToSortIndex(targetSource));
    const qint64 start = block->getPlayStartTime();
    const qint64 end = start + block->getPlayDuration();
    // The candidate must be a different, non-empty track and not one of the reverse kinds. None of
    // its blocks may overlap the play range.
    bool free = target && target != track && !target->getIsEmptyTrack() && !target->getIsReverseTrack()
                && !target->getIsReverseEmptyTrack();
    if (free) {
        for (QTreeNode* child : target->getChildrenList()) {
            auto* other = dynamic_cast<QMediaBlockChunk*>(child);
            if (!other)
                continue;
            const qint64 otherStart = other->getPlayStartTime();
            // Half-open overlap test. For a range from 100 to 200, a block from 200 to 300 gives
            // max 200 < min 200, which is false, so touching blocks do not conflict.
            if (std::max(start, otherStart) < std::min(end, otherStart + other->getPlayDuration())) {
                free = false;
                break;
            }
        }
    }
    if (!free)
        target = wgt->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, targetSource);
    // ownUndo is false so the switch joins this method's bracket instead of opening its own step.
    changeMediaAudioEnable(block, false, false);
    wgt->addBlockChunkRefresh(target, copy, true);
    QRNTLUndoManager* undo = undoManager();
    if (undo)
        undo->pushCommand([&]() -> QUndoCommand* { return new RNTLAddMediaCommand(wgt, copy); });
    // times is filled from the copy, then passed both to the undo command and to
    // refreshMediaTimeInfo with the same last argument.
    RNTLMediaTimeInfo times;
    d->view->getMediaTimeInfo(&times, copy);
    if (undo)
        undo->pushCommand([&]() -> QUndoCommand* { return new RNTLSetMediaTimeCommand(wgt, copy, times, 1); });
    d->view->refreshMediaTimeInfo(&times, copy, 1);
    return true;
}

QRect QTLAudioEventFilter::getAudioRect(QRect cell, QMediaBlockChunk* block)
{
    QTLAudioDelegate* delegate = audioDelegate();
    QTimelinePrivate* info = TimelineInfo();
    if (!block || !block->getAudioController() || !delegate || !info || !d->view)
        return QRect();
    // A reverse view shifts the rect down by one pixel.
    const int reverse = d->view->getIsReverse() ? 1 : 0;
    // Viewport x is the cell's left, minus the scroll, plus the block's start. The right edge is
    // inclusive, hence the minus one.
    const int left = cell.left() - info->scrollValue() + block->getVisibleStartX(info, false);
    const QRect rect(QPoint(left, cell.top() + reverse),
                     QPoint(left + block->getVisibleLength(info, false) - 1, cell.bottom() - 1 + reverse));
    // The delegate narrows the block rect to its audio drawing area.
    return delegate->audioDrawRect(rect, block);
}

bool QTLAudioEventFilter::fineOpearteChunk(const QPoint& pos, QMediaBlockChunk** volumeBlock,
                                           QMediaBlockChunk** fadeBlock, bool& fadeIn, QRect& rect)
{
    QTLAudioDelegate* delegate = audioDelegate();
    QTimelinePrivate* info = TimelineInfo();
    if (!d->view || !delegate || !info)
        return false;
    const QModelIndex index = d->view->indexAt(pos);
    QTrackItemChunk* track = trackOfIndex(index);
    if (!track || !d->view->trackIsEditEnable(track))
        return false;
    QRect cell = d->view->visualRect(index);
    // One pixel off the bottom, as in showAudioOperateTipsInfo, so both compute the same audio
    // area.
    cell.setBottom(cell.bottom() - 1);
    const int scroll = info->scrollValue();
    const int page = info->pageStep() + 1;
    const int thickness = delegate->audioDrawAttribute().volumeLineWidth;
    // Half the handle's hit width. A fade button narrower than 10 pixels still gets 5 on each
    // side; a 16-pixel button gets 8.
    const int half = delegate->fadeBtnWidth() < 10 ? 5 : delegate->fadeBtnWidth() / 2;
    const int band = delegate->fadeBtnHeight() + 1;
    const int px = pos.x(), py = pos.y();

    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        QTLAudioController* audio = block ? block->getAudioController() : nullptr;
        if (!audio || !block->getHaveAudioEnable())
            continue;
        const int sx = block->getVisibleStartX(info, false) - scroll;
        const int ex = sx + block->getVisibleLength(info, false);
        // Blocks lying wholly outside 0 to page on the viewport are skipped.
        if (std::max(sx, 0) > std::min(ex, page))
            continue;
        const QRect area = getAudioRect(cell, block);
        // Fade handles are tested only in the band just below the area's top, and only when the
        // caller passed fadeBlock.
        if (fadeBlock && sx <= px && px < ex && area.top() < py && py <= area.top() + band) {
            const int inX = area.left() + info->timeConvertVisiblePos(audio->getFadeInTime(false));
            // inX is where the fade-in ends, and outX is where the fade-out begins.
            const int outX = area.right() + 1 - info->timeConvertVisiblePos(audio->getFadeOutTime(false));
            const int distIn = std::abs(px - (inX - half));
            const int distOut = std::abs(px - (outX + half));
            // The nearer handle wins, and equal distances choose the fade-out. fadeOffset keeps
            // the cursor's distance to the handle for the drag.
            if (distIn < distOut && inX - half <= px && px <= inX + half) {
                d->fadeOffset = px - inX;
                *fadeBlock = block;
                fadeIn = true;
                rect = area;
                return true;
            }
            if (distIn >= distOut && outX - half <= px && px <= outX + half) {
                d->fadeOffset = px - outX;
                *fadeBlock = block;
                fadeIn = false;
                rect = area;
                return true;
            }
        }
        if (sx <= px && px < ex) {
            const QRect volume = delegate->audioVolumeRect(area);
            // Example: a volume rect with top 10, bottom 110 and a 2-pixel line gives travel 98.
            // Volume 0.5 puts the line's top at 10 + 98 - 49 = 59.
            const int travel = volume.bottom() - volume.top() - thickness;
            const int lineTop =
                volume.top() + travel - static_cast<int>(std::trunc(audio->getAudioVolume(false) * travel));
            // Two extra pixels on each side widen the grab zone.
            if (lineTop - 2 < py && py <= lineTop + thickness + 2) {
                d->volumeOffset = py - lineTop;
                if (volumeBlock)
                    *volumeBlock = block;
                rect = volume;
                return true;
            }
            // The first block under the cursor's x decides. Missing its line ends the search
            // without a hit, even if other blocks follow.
            return false;
        }
    }
    return false;
}

// Returns the first visible block whose x range holds the cursor. Hover shows that block's fade
// buttons.
QMediaBlockChunk* QTLAudioEventFilter::mouseMoveShowAudioBtn(const QPoint& pos)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!d->view || !info)
        return nullptr;
    QTrackItemChunk* track = trackOfIndex(d->view->indexAt(pos));
    if (!track || !d->view->trackIsEditEnable(track))
        return nullptr;
    const int scroll = info->scrollValue();
    const int page = info->pageStep() + 1;
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!block || !block->getAudioController() || !block->getHaveAudioEnable())
            continue;
        const int sx = block->getVisibleStartX(info, false) - scroll;
        const int ex = sx + block->getVisibleLength(info, false);
        if (std::max(sx, 0) <= std::min(ex, page) && sx <= pos.x() && pos.x() < ex)
            return block;
    }
    return nullptr;
}

void QTLAudioEventFilter::setVolumeActive(QMediaBlockChunk* block, bool active)
{
    if (block && block->getAudioController())
        block->getAudioController()->setActiveVolume(active);
}

bool QTLAudioEventFilter::mousePress(QMouseEvent* event)
{
    // The previous targets are cleared first, because fineOpearteChunk writes its outputs only on
    // a hit.
    d->volumeBlock = nullptr;
    d->fadeBlock = nullptr;
    d->operateRect = QRect();
    const bool hit = fineOpearteChunk(event->pos(), &d->volumeBlock, &d->fadeBlock, d->fadeIn, d->operateRect);
    if (d->volumeBlock)
        d->view->viewport()->setCursor(Qt::ClosedHandCursor);
    // Saves the press value that mouseRelease later compares with the current one.
    if (QMediaBlockChunk* block = d->volumeBlock ? d->volumeBlock : d->fadeBlock)
        block->getAudioController()->savePressValue();
    d->pressIndex = d->view->indexAt(event->pos());
    d->pressHit = hit;
    showAudioOperateTipsInfo();
    // A hit swallows the press; a miss passes it on to the view.
    return hit;
}

bool QTLAudioEventFilter::mouseMove(QMouseEvent* event)
{
    QTimelinePrivate* info = TimelineInfo();
    const QPoint pos = event->pos();
    if (d->fadeBlock && info) {
        QMediaBlockChunk* block = d->fadeBlock;
        QTLAudioController* audio = block->getAudioController();
        // Subtracting the stored offset puts x at the handle's position, not the cursor's.
        const int x = pos.x() - d->fadeOffset;
        const QRect& area = d->operateRect;
        const int inX = area.left() + info->timeConvertVisiblePos(audio->getFadeInTime(false));
        const int outX = area.right() + 1 - info->timeConvertVisiblePos(audio->getFadeOutTime(false));
        const qint64 duration = block->getBlockDuration();
        if (d->fadeIn) {
            qint64 length;
            // Fade-in clamps: left of the area gives 0, and past the fade-out start the two fades
            // meet. Otherwise the x distance from the left, capped at the page step, is converted
            // to time.
            if (x < area.left())
                length = 0;
            else if (x > outX)
                length = duration - audio->getFadeOutTime(false);
            else
                length = info->PosConvertTime(std::min({x, outX, info->pageStep()}) - area.left());
            changeFadeInTime(block, length, true);
        } else {
            qint64 length;
            // Mirror of the fade-in: right of the area gives 0, and left of the fade-in end the
            // fades meet. Otherwise the distance to the right edge, with x held at 0 or more, is
            // converted to time.
            if (x > area.right())
                length = 0;
            else if (x < inX)
                length = duration - audio->getFadeInTime(false);
            else
                length = info->PosConvertTime(area.right() - std::max({x, inX, 0}));
            changeFadeOutTime(block, length, true);
        }
        repaint();
        showAudioOperateTipsInfo();
        return true;
    }
    if (d->volumeBlock) {
        QMediaBlockChunk* block = d->volumeBlock;
        const QRect& volume = d->operateRect;
        QTLAudioDelegate* delegate = audioDelegate();
        const int thickness = delegate ? delegate->audioDrawAttribute().volumeLineWidth : 2;
        const int travel = volume.bottom() - volume.top() - thickness;
        // A volume area without room for the line maps no position to a volume.
        if (travel > 0) {
            // Inverse of the hit test. With travel 98, top 10 and offset 0, a cursor at y 59 gives
            // 49, which is volume 0.5. The value is clamped to the range 0 to travel.
            int value = d->volumeOffset + volume.top() + travel - pos.y();
            value = std::min(std::max(value, 0), travel);
            if (hasAudioLayer(block)) {
                changeMediaVolume(block, static_cast<double>(value) / travel, true);
                repaint();
            }
        }
        showAudioOperateTipsInfo();
        return true;
    }
    // With a button down but no drag target, the view handles the move.
    if (d->pressed)
        return false;

    QMediaBlockChunk* show = mouseMoveShowAudioBtn(pos);
    // Only the block under the cursor keeps its fade buttons shown.
    if (show != d->fadeShowBlock) {
        if (d->fadeShowBlock && d->fadeShowBlock->getAudioController())
            d->fadeShowBlock->getAudioController()->setFadeShow(false);
        if (show)
            show->getAudioController()->setFadeShow(true);
        d->fadeShowBlock = show;
        repaint();
    }
    QMediaBlockChunk* volumeBlock = nullptr;
    QMediaBlockChunk* fadeBlock = nullptr;
    bool fadeIn = false;
    QRect rect;
    if (fineOpearteChunk(pos, &volumeBlock, &fadeBlock, fadeIn, rect)) {
        // Over a fade handle the default cursor is kept and no volume line is highlighted.
        if (fadeBlock) {
            d->view->viewport()->unsetCursor();
            return true;
        }
        d->view->viewport()->setCursor(Qt::OpenHandCursor);
        // The highlight moves from the previously hovered line to this one.
        if (volumeBlock != d->hoverVolumeBlock) {
            setVolumeActive(d->hoverVolumeBlock, false);
            setVolumeActive(volumeBlock, true);
            d->hoverVolumeBlock = volumeBlock;
            repaint();
        }
        return true;
    }
    if (d->hoverVolumeBlock) {
        setVolumeActive(d->hoverVolumeBlock, false);
        d->hoverVolumeBlock = nullptr;
        repaint();
    }
    d->view->viewport()->unsetCursor();
    return false;
}

bool QTLAudioEventFilter::mouseRelease(QMouseEvent* event)
{
    // A release after a drag is swallowed; any other release goes on to the view.
    const bool dragged = d->volumeBlock || d->fadeBlock;
    QPoint origin(0, 0);
    showBlockTip(false, origin, QString());
    QMediaBlockChunk* overLine = nullptr;
    QRect rect;
    bool unusedSide = false;
    // The open-hand cursor stays only if the press hit something and the cursor still lies over a
    // volume line.
    if (d->pressHit && fineOpearteChunk(event->pos(), &overLine, nullptr, unusedSide, rect) && overLine) {
        d->view->viewport()->setCursor(Qt::OpenHandCursor);
    } else {
        d->view->viewport()->unsetCursor();
        if (d->volumeBlock) {
            setVolumeActive(d->volumeBlock, false);
            repaint();
        }
    }

    QRNTimeLineWgt* wgt = timeLineWgt();
    // Each finished drag becomes one undo step. The command is deleted if no manager takes it.
    auto record = [this](const QString& text, QUndoCommand* command) {
        QRNTLUndoBracket bracket(undoManager(), text);
        QRNTLUndoManager* manager = undoManager();
        if (!manager || !manager->pushCommand([command] { return command; }))
            delete command;
    };
    if (QMediaBlockChunk* block = d->volumeBlock) {
        QTLAudioController* audio = block->getAudioController();
        // true reads the value saved at press and false the current one. Equal values record
        // nothing.
        const double before = audio->getAudioVolume(true);
        const double after = audio->getAudioVolume(false);
        if (!QTimelinePrivate::equalDouble(before, after))
            record(QStringLiteral("change volume mouse release"),
                   new RNTLChangeVolumeCommand(wgt, block, before, after));
    } else if (QMediaBlockChunk* block = d->fadeBlock) {
        QTLAudioController* audio = block->getAudioController();
        if (d->fadeIn) {
            const qint64 before = audio->getFadeInTime(true), after = audio->getFadeInTime(false);
            if (before != after)
                record(QStringLiteral("change InTime mouse release"),
                       new RNTLChangeFadeInCommand(wgt, block, before, after));
        } else {
            const qint64 before = audio->getFadeOutTime(true), after = audio->getFadeOutTime(false);
            if (before != after)
                record(QStringLiteral("change OutTime mouse release"),
                       new RNTLChangeFadeOutCommand(wgt, block, before, after));
        }
    }
    // Drag state is reset for the next press. The pressed flag was already cleared in eventFilter.
    d->volumeBlock = nullptr;
    d->fadeBlock = nullptr;
    d->pressHit = false;
    d->pressIndex = QPersistentModelIndex();
    return dragged;
}

void QTLAudioEventFilter::showAudioOperateTipsInfo()
{
    QTimelinePrivate* info = TimelineInfo();
    QTLAudioDelegate* delegate = audioDelegate();
    QMediaBlockChunk* block = d->volumeBlock ? d->volumeBlock : d->fadeBlock;
    // No tip is shown without a drag target, tips enabled on the view and a valid pressed row.
    if (!d->view || !info || !delegate || !block || !d->view->getResizeTipEnable() || !d->pressIndex.isValid())
        return;
    QTLAudioController* audio = block->getAudioController();
    QRect cell = d->view->visualRect(d->pressIndex);
    cell.setBottom(cell.bottom() - 1);
    const QRect area = getAudioRect(cell, block);
    const QPoint cursor = d->view->viewport()->mapFromGlobal(QCursor::pos());
    QPoint at;
    QString text;
    if (d->volumeBlock) {
        const int sx = block->getVisibleStartX(info, false) - info->scrollValue();
        const int ex = sx + block->getVisibleLength(info, false);
        // Volume is shown as trunc(volume × 200) followed by %, so 0.5 shows 100%.
        text = QStringLiteral("%1%2%").arg(
            label(tr("Volume:")), QStringLiteral("%1").arg(static_cast<int>(std::trunc(audio->getAudioVolume(false) * 200))));
        // The tip sits 5 pixels right of the cursor but is held to the block's visible span. Its y
        // is kept between the volume top and the cell bottom.
        const int x = cursor.x() < sx ? sx : (cursor.x() > ex ? ex : cursor.x() + 5);
        const QRect volume = delegate->audioVolumeRect(area);
        at = QPoint(x, std::min(std::max(cursor.y(), volume.top()), cell.bottom()));
    } else {
        const qint64 length = d->fadeIn ? audio->getFadeInTime(false) : audio->getFadeOutTime(false);
        text = QStringLiteral("%1%2").arg(d->fadeIn ? label(tr("Fade In:")) : label(tr("Fade Out:")), info->timeConvertSting(length));
        // Fade tips sit 5 pixels right of the dragged handle, just below the fade button height.
        const int x = d->fadeIn ? area.left() + info->timeConvertVisiblePos(audio->getFadeInTime(false))
                                : area.right() + 1 - info->timeConvertVisiblePos(audio->getFadeOutTime(false));
        at = QPoint(x + 5, area.top() + 1 + delegate->audioDrawAttribute().fadeButtonHeight);
    }
    showBlockTip(true, at, text);
}
