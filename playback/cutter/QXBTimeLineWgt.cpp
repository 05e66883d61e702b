/*
 * Loads one capture recording onto the base widget's single track as clip blocks, and writes those
 * blocks back into the recording's temporary clip list when another recording is loaded or the
 * track is cleared. AddMediaFile rebuilds the track from that list, or from one whole-length clip
 * when the list is empty, with undo recording switched off during the build. Cuts and deletes,
 * whether from the tool bar, the menu or the track's cut filter, end in afterEdit, which renumbers
 * the titles in time order. mEditChunk is the shared state: while it is null nothing is saved and
 * no refresh signal is sent.
 */
#include "playback/cutter/QXBTimeLineWgt.h"

#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "foundation/paths/QRNProjectPath.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QTLPlayerWgt.h"
#include "playback/cutter/QTLToolBarWgt.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/refresh/QTLTrackAudioDataRefresh.h"
#include "playback/refresh/QTLTrackMediaDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLCutEventFilter.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTrackView.h"

#include <algorithm>
#include <vector>

namespace {

// "Clip" is a name, not a word of the interface: it is never translated.
QString clipTitle(int number) { return QStringLiteral("%1 %2").arg(QStringLiteral("Clip")).arg(number); }

// Returns the track's blocks in location order; chunks that are not QMediaBlockChunk are dropped,
// and a null track gives an empty list.
QList<QMediaBlockChunk*> sortedBlocks(QTrackItemChunk* track)
{
    QList<QMediaBlockChunk*> blocks;
    if (!track)
        return blocks;
    std::vector<IBaseChunk*> sorted;
    track->getLocationSortList(sorted, true, false);
    for (IBaseChunk* chunk : sorted) {
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(chunk))
            blocks.append(block);
    }
    return blocks;
}

} // namespace

QXBTimeLineWgt::QXBTimeLineWgt(QWidget* parent)
    : QXBBaseTimeLineWgt(parent)
{
    // Called here rather than from the base constructor, because virtual calls made while the base
    // is being built would not reach this class's overrides.
    Init();
    setBackgrounColor(Qt::transparent);
}

QXBTimeLineWgt::~QXBTimeLineWgt() = default;

// Index is count minus one, so this relies on the timeline holding at least one track; on the
// one-track timeline that is index 0.
QTrackItemChunk* QXBTimeLineWgt::lastTrack() const
{
    return mTimeLine->trackItemChunkAt(mTimeLine->trackItemCount() - 1);
}

void QXBTimeLineWgt::InitFilter()
{
    QXBBaseTimeLineWgt::InitFilter();
    // Without a cut filter, the base setup stands and cuts made on the track never reach
    // afterEdit.
    QTLCutEventFilter* cut = mTimeLine->trackViewView()->cutFilter();
    if (!cut)
        return;
    cut->setButtonImage(QRNProjectPath::getResourcePath(QString()) + QLatin1String("/image/Cutter/btn_tlCut.png"));
    cut->setToolTip(QString());
    cut->setCutOperateEnable(true);
    // Cuts made directly on the track get the same renumbering as cuts made from the tool bar.
    connect(cut, &QTLCutEventFilter::emitCutOperateAfter, this, &QXBTimeLineWgt::onCutChunkFinish);
}

void QXBTimeLineWgt::InitCtrl()
{
    QXBBaseTimeLineWgt::InitCtrl();
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnCutAPart, this, &QXBTimeLineWgt::onBtnCutBkChunk);
    connect(mToolBarWgt, &QTLToolBarWgt::emitCheckMerge, this, &QXBTimeLineWgt::setFileMerge);
}

// Only capture recordings are loaded; this overload does nothing and still reports success.
bool QXBTimeLineWgt::AddMediaFile(QXBBaseMediaChunk*) { return true; }

bool QXBTimeLineWgt::AddMediaFile(QCaptureMediaChunk* media, void*)
{
    // With no recording or no player, the track is emptied, after the current recording's clips
    // have been saved.
    if (!media || !mTLPlayerWgt) {
        clearMediaFile();
        return false;
    }
    // Picking the recording that is already loaded keeps the track as it is, so its unsaved block
    // edits are not rebuilt away.
    if (media == mEditChunk)
        return true;
    // Saves before mEditChunk changes, so the blocks go to the recording being left.
    saveMediaInfoList();
    mEditChunk = media;
    // Recordings carry no history: every load starts an empty one.
    setUndoController(media->undoStack());

    // The blocks added while loading are not undo steps; recording is switched back on only once
    // the track is complete.
    QRNTLUndoManager* undo = mTimeLine->undoManager();
    undo->setUndoEnable(false);
    OnProjectReCreate();
    const qint64 duration = media->getSrcVideoInfo().m_duration;
    mToolBarWgt->setEnabled(true);

    QTrackItemChunk* track = lastTrack();
    QBaseMediaInfo value;
    getFileMediaInfo(media, value);
    if (mTrackMediaRefresh)
        mTrackMediaRefresh->setDataMedia(value);
    if (mTrackAudioRefresh)
        mTrackAudioRefresh->setDataMedia(value);

    const QList<QXBBaseMediaEditInfo*>& clips = *media->tempMediaInfoList();
    // For example, an empty list and a duration of 60000 give a single block starting at 0 with
    // length 60000; a negative duration becomes 0.
    if (clips.isEmpty()) {
        QXBBaseMediaEditInfo whole;
        whole.setDuration(quint64(qMax<qint64>(0, duration)));
        whole.setStartTime(0);
        addBkChunkByInfo(whole, track);
    } else {
        for (const QXBBaseMediaEditInfo* clip : clips)
            addBkChunkByInfo(*clip, track);
    }

    mTimeLine->refreshTrackItem(track);
    // Resets the zoom ratio to 1 before the timeline is fixed to the recording's duration.
    moveSlider(kSliderMiddle);
    mTimeLine->setTimelineFixedMode(duration);
    mPlayManager->initVideoTrack(0);
    mPlayManager->initAudioTrack(0);
    undo->setUndoEnable(true);
    return true;
}

QMediaBlockChunk* QXBTimeLineWgt::addBkChunkByInfo(const QXBBaseMediaEditInfo& clip, QTrackItemChunk* track)
{
    if (!mEditChunk)
        return nullptr;
    if (!track)
        track = lastTrack();
    // For example, with a total of 10000, a clip at 8000 of length 5000 becomes length 2000, and a
    // clip at 10000 is skipped and returns null.
    const qint64 total = mEditChunk->getSrcVideoInfo().m_duration;
    const qint64 start = qint64(clip.startTime());
    qint64 length = qint64(clip.duration());
    // A clip from the recording's end on has nothing to show; one that runs past the end
    // stops there.
    if (start >= total)
        return nullptr;
    if (start + length > total)
        length = total - start;
    QMediaBlockChunk* block = mTimeLine->addTrackBlockChunk(track, length, start, BlockMediaAudio, 0, 0);
    if (!block)
        return nullptr;
    block->setStretchEnable(true);
    QTrackManager* tracks = mTimeLine->trackManager(false);
    // The number comes from the block count read after this block is added, or is 1 without a
    // track manager; refreshBKChunkUi later renumbers the titles in time order.
    block->SetTitle(clipTitle(tracks ? tracks->getBlockChunkCount() : 1).toStdString());
    if (QTLAudioController* audio = block->getAudioController())
        audio->setAudioVolume(1.0);
    mTimeLine->refreshBlockData(block);
    return block;
}

void QXBTimeLineWgt::saveMediaInfoList()
{
    if (!mEditChunk)
        return;
    QList<QXBBaseMediaEditInfo*>* clips = mEditChunk->tempMediaInfoList();
    // The list owns its entries, so the old ones are deleted before the list is rebuilt. Negative
    // times are stored as 0.
    qDeleteAll(*clips);
    clips->clear();
    // Export joins clips in list order, so the list follows time whatever order the blocks
    // were made in.
    for (QMediaBlockChunk* block : sortedBlocks(lastTrack())) {
        auto* clip = new QXBBaseMediaEditInfo;
        clip->setStartTime(quint64(qMax<qint64>(0, block->getBlockStartTime())));
        clip->setDuration(quint64(qMax<qint64>(0, block->getBlockDuration())));
        clips->append(clip);
    }
}

void QXBTimeLineWgt::clearMediaFile()
{
    // Must run before mEditChunk is cleared, since saving does nothing once it is null.
    saveMediaInfoList();
    mEditChunk = nullptr;
    OnProjectReCreate();
}

void QXBTimeLineWgt::refreshBKChunkUi()
{
    int number = 0;
    // Blocks made in the order 3, 1, 2 along the track still read Clip 1, Clip 2 and Clip 3 from
    // left to right.
    for (QMediaBlockChunk* block : sortedBlocks(lastTrack())) {
        block->SetTitle(clipTitle(++number).toStdString());
        mTimeLine->refreshBlockData(block);
    }
    mTimeLine->trackViewView()->viewport()->update();
}

void QXBTimeLineWgt::afterEdit()
{
    refreshBKChunkUi();
    // With nothing loaded, the track is only retitled and no signal is sent.
    if (mEditChunk)
        emit emitRefreshResListWgt();
}

void QXBTimeLineWgt::onBtnCutBkChunk()
{
    mTimeLine->trackViewView()->cutApartSelectChunk();
    afterEdit();
}

void QXBTimeLineWgt::onBtnDeleteBkChunk()
{
    QTrackManager* tracks = mTimeLine->trackManager(false);
    const int selected = tracks ? tracks->getBlockChunkSelectCount() : 0;
    const int total = tracks ? tracks->getBlockChunkCount() : 0;
    // The Delete key is switched off while removing is refused; the menu and button are too,
    // but the rule holds here for every road.
    if (selected <= 0 || selected >= total)
        return;
    if (QTLMenuManager* menus = mTimeLine->menuManager())
        menus->deleteSelectBkChunk();
    afterEdit();
}

void QXBTimeLineWgt::onCutChunkFinish() { afterEdit(); }

// The checked state is ignored; a change only sends the refresh signal while a recording is
// loaded.
void QXBTimeLineWgt::setFileMerge(bool)
{
    if (mEditChunk)
        emit emitRefreshResListWgt();
}

void QXBTimeLineWgt::blockSelectChange()
{
    QTrackManager* tracks = mTimeLine->trackManager(false);
    const int selected = tracks ? tracks->getBlockChunkSelectCount() : 0;
    const int total = tracks ? tracks->getBlockChunkCount() : 0;
    // At least one block always stays.
    const bool canRemove = selected > 0 && selected < total;
    mToolBarWgt->setDeleteEnable(canRemove);
    if (mMenuBarManager)
        mMenuBarManager->SetCanDeleteBkChunk(canRemove);
    if (mTLPlayerWgt) {
        // Any change of selection stops segment playback, and playing a segment is offered only
        // while some block is selected.
        mTLPlayerWgt->OnStopSegment(true);
        mTLPlayerWgt->OnPlaySegmentEnable(selected > 0);
    }
}

void QXBTimeLineWgt::getFileMediaInfo(QCaptureMediaChunk* media, QBaseMediaInfo& value)
{
    if (!media)
        return;
    const QXBSrcVideoInfo source = media->getSrcVideoInfo();
    const QString location = QString::fromStdString(media->getLocation());
    if (source.m_hasVideo) {
        // The type codes are video with audio 1, video only 3, audio only 2, and neither 3. A null
        // media leaves value untouched.
        value.mMediaType = source.m_hasAudio ? 1 : 3;
        value.mBWatermarkEnable = true;
        value.mBAudioBgEnable = false;
    } else if (source.m_hasAudio) {
        value.mMediaType = 2;
        value.mBAudioBgEnable = true;
    } else {
        value.mMediaType = 3;
        value.mBWatermarkEnable = true;
    }
    value.mFilePath = location.toUtf8();
    // Frame size and display aspect are copied from the source; the audio background info is set
    // only when the source has audio.
    if (source.m_hasVideo) {
        QImageWatermarkInfo image;
        value.getImageWatermarkInfo(image, false);
        image.filePath = location;
        image.width = 1.0;
        image.height = 1.0;
        image.frameWidth = source.m_width;
        image.frameHeight = source.m_height;
        image.aspectX = source.m_displayWidth;
        image.aspectY = source.m_displayHeight;
        value.setImageWatermarkInfo(image, false);
    }
    if (source.m_hasAudio) {
        QAudioBackgroundInfo audio;
        value.getAudioBgInfo(audio, false);
        audio.filePath = location;
        value.setAudioBgInfo(audio, false);
    }
}
