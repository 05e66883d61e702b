/*
 * Mirrors a timeline model onto a codec player: a video track, an audio track and a player, plus
 * one watermark layer and one audio-background layer for each track and each media block, chained
 * in timeline order. Signals from the timeline's track, transition, motion and head/tail managers
 * and from its play control are wired through the kConnections table. The slots turn each model
 * change into layer settings: time ranges, split times, speed curves, visibility, mute,
 * transitions, motions and keyframes. Changes to the player are bracketed by startPlaySetting and
 * endPlaySetting, which nest, and only the outermost pair reaches the library. m_canvasMutex
 * guards the quality format, duration and tracks that the seek callback reads. A manager can
 * borrow another manager's player, layer anchors and delegates, and it then never releases them.
 */
#include "playback/composition/QTLPlayManager.h"

#include "foundation/log/MMLog.h"
#include "effects/motion/WMMotionCombiner.h"
#include "playback/effects/QHeadTailMediaSetting.h"
#include "playback/effects/QKeyframeDataController.h"
#include "playback/effects/QKeyframingMotions.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QTransitionMotionSetting.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QPresetBlockChunk.h"
#include "playback/media/QPresetMediaDelegate.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "playback/refresh/QTLMediaRefreshCreator.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/model/QEffectController.h"
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QEffectBlockChunk.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMutexLocker>

namespace {

// Names which object of a timeline a connection row is taken from. senderOf resolves it again for
// each timeline.
enum class Sender { TrackManager, TransitionManager, MotionManager, HeadTailManager, PlayControl };

struct Connection
{
    // signal and slot hold SIGNAL() and SLOT() strings. The same text is used for connect and
    // disconnect, so the two always match.
    Sender sender;
    const char* signal;
    const char* slot;
};

// Every signal the manager follows. Disconnecting walks the same rows.
const Connection kConnections[] = {
    {Sender::TrackManager, SIGNAL(emitDeleteAllTrack()), SLOT(deleteAllTrack())},
    {Sender::TrackManager, SIGNAL(emitAddedTrack(QTrackItemChunk*)), SLOT(addedTrack(QTrackItemChunk*))},
    {Sender::TrackManager, SIGNAL(emitRefreshTrack(QTrackItemChunk*)), SLOT(refreshTrackData(QTrackItemChunk*))},
    {Sender::TrackManager, SIGNAL(emitDeletedTrack(QTrackItemChunk*)), SLOT(deletedTrack(QTrackItemChunk*))},
    {Sender::TrackManager, SIGNAL(emitAddedBlock(QMediaBlockChunk*)), SLOT(addedBlockChunk(QMediaBlockChunk*))},
    {Sender::TrackManager, SIGNAL(emitDeletedBlock(QMediaBlockChunk*,bool)), SLOT(deletedBlockChunk(QMediaBlockChunk*,bool))},
    {Sender::TrackManager, SIGNAL(emitRefreshBlock(QMediaBlockChunk*)), SLOT(refreshBlockData(QMediaBlockChunk*))},
    {Sender::TrackManager, SIGNAL(emitBlockOperatedChange(QMediaBlockChunk*,int)), SLOT(blockOperatedChange(QMediaBlockChunk*,int))},
    {Sender::TrackManager, SIGNAL(emitTrackVisible(QTrackItemChunk*,bool)), SLOT(trackVisibleChange(QTrackItemChunk*,bool))},
    {Sender::TrackManager, SIGNAL(emitTrackLocked(QTrackItemChunk*,bool)), SLOT(trackLockedChange(QTrackItemChunk*,bool))},
    {Sender::TrackManager, SIGNAL(emitTrackMuted(QTrackItemChunk*,bool)), SLOT(trackMutedChange(QTrackItemChunk*,bool))},
    {Sender::TrackManager, SIGNAL(emitPlayDurationChange(qlonglong)), SLOT(playDurationChange(qlonglong))},
    {Sender::TrackManager, SIGNAL(emitTrackOpeateChange()), SLOT(trackOpeateChangeToPuase())},
    {Sender::TrackManager, SIGNAL(emitBlockChunkCopyData(QMediaBlockChunk*,QVariant&)), SLOT(blockChunkCopyData(QMediaBlockChunk*,QVariant&))},
    {Sender::TrackManager, SIGNAL(emitBlockChunkCopyAudioData(QMediaBlockChunk*,QVariant&)), SLOT(blockChunkCopyAudioData(QMediaBlockChunk*,QVariant&))},
    {Sender::TrackManager, SIGNAL(emitSpeedMultiChange(QMediaBlockChunk*)), SLOT(speedRateMultiChanged(QMediaBlockChunk*))},
    {Sender::TrackManager, SIGNAL(emitKeyframeChange(QMediaBlockChunk*)), SLOT(keyframeMultiDataChanged(QMediaBlockChunk*))},
    {Sender::TrackManager, SIGNAL(emitCombinedMediaChanged()), SLOT(combinedMediaChanged())},
    {Sender::TransitionManager, SIGNAL(emitAddedBridge(QTransitionBridgeChunk*)), SLOT(addedBridge(QTransitionBridgeChunk*))},
    {Sender::TransitionManager, SIGNAL(emitDeleteBridge(QTransitionBridgeChunk*)), SLOT(deletedBridge(QTransitionBridgeChunk*))},
    {Sender::TransitionManager, SIGNAL(emitAddedTrans(QTransitionBlockChunk*)), SLOT(addedTransition(QTransitionBlockChunk*))},
    {Sender::TransitionManager, SIGNAL(emitDeleteTrans(QTransitionBlockChunk*)), SLOT(deletedTransition(QTransitionBlockChunk*))},
    {Sender::TransitionManager, SIGNAL(emitBridgeDurtionChange(QTransitionBridgeChunk*)), SLOT(changedBridgeDurtion(QTransitionBridgeChunk*))},
    {Sender::TransitionManager, SIGNAL(emitTransDurtionChange(QTransitionBlockChunk*)), SLOT(changedTransDurtion(QTransitionBlockChunk*))},
    {Sender::TransitionManager, SIGNAL(emitTransitionBridgeCopyData(QTransitionBridgeChunk*,QVariant&)), SLOT(transitionBridgeCopyData(QTransitionBridgeChunk*,QVariant&))},
    {Sender::MotionManager, SIGNAL(emitAddMotion(QMotionBlockChunk*)), SLOT(addedMotion(QMotionBlockChunk*))},
    {Sender::MotionManager, SIGNAL(emitRemoveMotion(QMotionBlockChunk*)), SLOT(removedMotion(QMotionBlockChunk*))},
    {Sender::MotionManager, SIGNAL(emitMotionCopyData(QMotionBlockChunk*,QVariant&)), SLOT(motionCopyData(QMotionBlockChunk*,QVariant&))},
    {Sender::HeadTailManager, SIGNAL(emitAddedHeadTail(QEffectHeadTailChunk*)), SLOT(addedHeadTailChunk(QEffectHeadTailChunk*))},
    {Sender::HeadTailManager, SIGNAL(emitDeleteHeadTail(QEffectHeadTailChunk*)), SLOT(removedHeadTailChunk(QEffectHeadTailChunk*))},
    {Sender::HeadTailManager, SIGNAL(emitHeadTailDurtionChange(QEffectHeadTailChunk*)), SLOT(changedHeadTailDuration(QEffectHeadTailChunk*))},
    {Sender::HeadTailManager, SIGNAL(emitHeadTailCopyData(QEffectHeadTailChunk*,QVariant&)), SLOT(headTailCopyData(QEffectHeadTailChunk*,QVariant&))},
    {Sender::PlayControl, SIGNAL(emitPlayTimeEdit(qint64)), SLOT(TLControlTimeChanged(qint64))},
    {Sender::PlayControl, SIGNAL(sendPressEvent(QMouseEvent*)), SLOT(TLControlPressEvent(QMouseEvent*))},
    {Sender::PlayControl, SIGNAL(sendReleseEvent(QMouseEvent*)), SLOT(TLControlReleseEvent(QMouseEvent*))},
};

// Compared by content (qstrcmp) against the rows. This lets the combine timeline skip its duration
// signal, so the play duration follows m_timeline only.
const char* const kPlayDurationSignal = SIGNAL(emitPlayDurationChange(qlonglong));

// The track manager and the play control come straight from the timeline. The three effect
// managers come from the track view and are null without one. A null sender makes connectTimeline
// skip the row.
QObject* senderOf(QRNTimeLineWgt* timeline, Sender sender)
{
    QTrackView* view = timeline->trackViewView();
    switch (sender) {
    case Sender::TrackManager:
        return timeline->trackManager(false);
    case Sender::TransitionManager:
        return view ? static_cast<QObject*>(view->transitionManager()) : nullptr;
    case Sender::MotionManager:
        return view ? static_cast<QObject*>(view->motionManager()) : nullptr;
    case Sender::HeadTailManager:
        return view ? static_cast<QObject*>(view->headTailManager()) : nullptr;
    case Sender::PlayControl:
        return timeline->playControl();
    }
    return nullptr;
}

// The signature is normalized first, so spacing in the table's strings does not make the lookup
// fail.
bool hasSignal(QObject* sender, const char* signal)
{
    // SIGNAL() prefixes the signature with its kind.
    return sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1).constData()) >= 0;
}

// Null when the block's parent is not a track. refreshBlockData then treats the block as one
// without a track and anchors it to the front or back layers.
QTrackItemChunk* trackOf(QMediaBlockChunk* block)
{
    return dynamic_cast<QTrackItemChunk*>(block->getParent());
}

// Only casts an opaque layer pointer, as stored on chunks, to the handle type that the watermark
// calls take. au does the same for audio-background calls.
CodecWatermarkObject wm(void* layer)
{
    return static_cast<CodecWatermarkObject>(layer);
}

CodecAudioBgObject au(void* layer)
{
    return static_cast<CodecAudioBgObject>(layer);
}

// True for presets added behind the tracks. addWaterMarkObject stores the flag as !front.
bool isBackPreset(QMediaBlockChunk* block)
{
    return block->getBoolValue("PRESET_BACK_WATERMARK_KEY");
}

// Every parameter the effect manager lists, by name, into a block value's map.
void copyEffectParams(QThirdEffectManager& effects, QMap<QString, MEDIA::valueData>& params)
{
    // The manager fills the list with every control it has.
    QList<MEDIA::paramControl> list;
    effects.paramControlList(list);
    for (const MEDIA::paramControl& control : list) {
        MEDIA::valueData value;
        // Controls without a name, or whose value cannot be read, are skipped. A name already in
        // the map is overwritten, because QMap::insert replaces.
        if (control.name && effects.getParamValue(control.id, value))
            params.insert(QString::fromUtf8(control.name), value);
    }
}

} // namespace

// Seeks both canvas tracks to the asked time, using a snapshot of the state taken under the mutex,
// so the lock is never held during a seek. It returns the same value on every path, including a
// null context.
int compositionCanvasSeekCallback(void* context, int64_t time)
{
    if (!context)
        return 2;
    // One locked copy gives a consistent format, duration and pair of tracks, even while
    // releasePlayer clears them.
    const QTLPlayManager::CanvasState state = static_cast<QTLPlayManager*>(context)->canvasState();
    if (state.videoTrack)
        QMediaFormatInfo::seekVideoTrack(state.videoTrack, state.quality, time, state.playDuration, true);
    if (state.audioTrack)
        QMediaFormatInfo::seekAudioTrack(state.audioTrack, state.quality, time, state.playDuration, true);
    return 2;
}

// A conversion installs it without a context, and the frame procedures use none: the block
// comes from the layer, so an export shows the same motions and keyframes as playback.
int compositionLayerFrameCallback(void* context, void* layerState, int index, void* frame)
{
    // refreshBlockData stores the block as user data on each watermark layer it creates, so no
    // manager context is needed to find it.
    auto* block = static_cast<QMediaBlockChunk*>(Player_GetLayerUserData(layerState));
    auto* settings = block ? static_cast<QBaseMediaSettings*>(block->getMediaSettingData()) : nullptr;
    // Returns 0 when there is no block or no settings. Returns 1 otherwise, even when the block
    // has no motion manager to run.
    if (!settings)
        return 0;
    if (QWatermarkMotionManager* motion = settings->watermarkMotionMgr())
        motion->watermarkMotionFrameProc(context, layerState, index, frame);
    return 1;
}

// The timeline may be null, as QCombinedEditor passes it, and connectTimeline then does nothing.
// No player exists until setPlayType or a borrow. The preset delegate made here belongs to this
// manager until it borrows another's.
QTLPlayManager::QTLPlayManager(QRNTimeLineWgt* timeline, QObject* parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_presetDelegate(new QPresetMediaDelegate)
{
    // An opaque black background and frame format 0 are the defaults until setMediaFormatInfo sets
    // a real format.
    m_format.mBackColor = QColor(0, 0, 0, 255);
    m_format.mVframeFormat = 0;
    // Derives m_qualityFormat at once, so canvasState never returns a format that was never
    // derived.
    transPlayMediaFormatInfo();
    connectTimeline(m_timeline, true);
}

QTLPlayManager::~QTLPlayManager()
{
    // releasePlayer only forgets a borrowed player, so the main manager keeps it.
    releasePlayer();
    // A borrowed preset delegate belongs to the main manager and is left to it.
    if (!m_trusting)
        m_presetDelegate->release();
}

// ---- Wiring ----

void QTLPlayManager::connectTimeline(QRNTimeLineWgt* timeline, bool connect)
{
    // A null timeline is ignored, so setters can pass an unset member on both sides of a swap.
    if (!timeline)
        return;
    // Whether connecting or disconnecting, a timeline with a refresh object gets a new refresh
    // creator bound to the current media delegate. m_refreshCreator then points at the newest one.
    if (QTrackManager* tracks = timeline->trackManager(false)) {
        if (QMediaDataRefresh* refresh = tracks->mediaDataRefreshObject()) {
            m_refreshCreator = new QTLMediaRefreshCreator;
            m_refreshCreator->setMediaDelegate(m_mediaDelegate);
            refresh->setRefreshObjectCreator(m_refreshCreator, true);
        }
    }
    // For the combine timeline, the duration row is skipped on connect and on disconnect alike, so
    // the two stay paired.
    const bool combine = timeline == m_combineTimeline;
    for (const Connection& row : kConnections) {
        if (combine && qstrcmp(row.signal, kPlayDurationSignal) == 0)
            continue;
        // Senders are looked up again on each call, so a view created later is picked up on the
        // next connect.
        QObject* sender = senderOf(timeline, row.sender);
        if (!sender)
            continue;
        // A row whose signal is not declared is a typo in the table: skipping it quietly
        // would leave the composition deaf to that change.
        if (!hasSignal(sender, row.signal)) {
            // Debug builds stop at the assert. Release builds only log the row and go on to the
            // next one.
            qWarning("QTLPlayManager: %s has no signal %s", sender->metaObject()->className(), row.signal + 1);
            Q_ASSERT_X(false, "QTLPlayManager::connectTimeline", row.signal + 1);
            continue;
        }
        // Qt allows the same connection twice, so the setters disconnect the old timeline before
        // they connect the new one. Connecting one timeline twice would deliver each signal twice.
        if (connect)
            QObject::connect(sender, row.signal, this, row.slot);
        else
            QObject::disconnect(sender, row.signal, this, row.slot);
    }
}

// There is no same-timeline check: setting the current timeline again disconnects and then
// reconnects it, which leaves one set of connections.
void QTLPlayManager::setTimelineWgt(QRNTimeLineWgt* timeline)
{
    connectTimeline(m_timeline, false);
    m_timeline = timeline;
    connectTimeline(m_timeline, true);
}

void QTLPlayManager::setCombineTimelineWgt(QRNTimeLineWgt* timeline)
{
    // Setting the same combine timeline returns early and leaves its connections untouched.
    if (timeline == m_combineTimeline)
        return;
    connectTimeline(m_combineTimeline, false);
    m_combineTimeline = timeline;
    connectTimeline(m_combineTimeline, true);
}

// While a combine timeline is set, the playhead, tracks, transitions and anchors are read from it.
// Offsets and combinedMediaChunk still read m_timeline.
QRNTimeLineWgt* QTLPlayManager::timelineWgt() const { return m_combineTimeline ? m_combineTimeline : m_timeline; }

void QTLPlayManager::setMediaDelegate(QTrackMediaDelegate* delegate)
{
    m_mediaDelegate = delegate;
    // Only the creator on m_timeline's refresh object is updated, and only when it is a
    // QTLMediaRefreshCreator. Creators made for the combine timeline keep the old delegate.
    if (!m_timeline)
        return;
    QTrackManager* tracks = m_timeline->trackManager(false);
    QMediaDataRefresh* refresh = tracks ? tracks->mediaDataRefreshObject() : nullptr;
    if (auto* creator = refresh ? dynamic_cast<QTLMediaRefreshCreator*>(refresh->refreshObjectCreator()) : nullptr)
        creator->setMediaDelegate(delegate);
}

QTrackMediaDelegate* QTLPlayManager::mediaDelegate() const { return m_mediaDelegate; }
QPresetMediaDelegate* QTLPlayManager::presetMediaDelegate() const { return m_presetDelegate; }
QTLMediaRefreshCreator* QTLPlayManager::mediaRefreshCreator() const { return m_refreshCreator; }
// Read only by InitPlay, so the choice takes effect when the next composition player is created.
void QTLPlayManager::setAudioPlayerWaveEnable(bool enable) { m_waveEnable = enable; }

// ---- Player ----

void QTLPlayManager::setPlayType(int type, bool emitChange)
{
    // The current player always goes first. A composition gets tracks and a player through
    // reopenPlay. A single-file player waits for openPlayFile. Any other type leaves m_player
    // null, and null is what gets emitted.
    releasePlayer();
    m_playType = type;
    if (type == CompositionPlay)
        reopenPlay();
    else if (type == SingleFilePlay)
        m_player = Player_Create(-10241);
    if (emitChange)
        emit emitPlayChange(m_player, 0);
}

int QTLPlayManager::getPlayType() const { return m_playType; }
QString QTLPlayManager::getPlayFile() const { return m_playFile; }
void* QTLPlayManager::playObject() const { return m_player; }

void QTLPlayManager::InitPlay()
{
    // The format already divided by the play quality: track and player sizes follow the quality,
    // not the project size.
    const QMediaFormatInfo quality = getMediaFormatQualityInfo();
    CodecTrack video = m_videoTrack;
    // Tracks are reused when present. After releasePlayer they are null, so each reopen creates
    // new ones. The new pointer is published under the mutex so the seek callback's snapshot sees
    // it.
    if (!video) {
        video = Track_Create(1);
        std::lock_guard<std::mutex> lock(m_canvasMutex);
        m_videoTrack = video;
    }
    QMediaFormatInfo::InitVideoTrack(video, quality, 1);
    // The seek callback gets this manager as context, so the manager must outlive the tracks.
    // releasePlayer releases them before the manager goes. Only the video track gets
    // Track_EnableCallback here.
    Track_SetSeekCallback(video, compositionCanvasSeekCallback, this);
    Track_EnableCallback(video, 1);

    CodecTrack audio = m_audioTrack;
    if (!audio) {
        audio = Track_Create(2);
        std::lock_guard<std::mutex> lock(m_canvasMutex);
        m_audioTrack = audio;
    }
    QMediaFormatInfo::InitAudioTrack(audio, quality, 1);
    Track_SetSeekCallback(audio, compositionCanvasSeekCallback, this);

    // The wave setting picks the Player_Create argument. Only the wave player gets the quality
    // frame format as option 1.
    if (m_waveEnable) {
        m_player = Player_Create(-1);
        Player_SetOption(m_player, 1, quality.mVframeFormat);
    } else {
        m_player = Player_Create(-10241);
    }
    // Both canvas tracks feed the new player. The frame rate is passed as the quality format's
    // numerator and denominator, converted to int.
    Player_OpenTracks(m_player, video, audio, 0, 0, 0, 0, 0);
    Player_SetValue01(m_player, quality.mVparam);
    Player_SetValue02(m_player, quality.mAparam);
    Player_SetFrameRate(m_player, int(quality.mFrameRateNum), int(quality.mFrameRateDen));
    // Installs the layer frame callback, which finds each layer's block through its user data.
    Player_SetLayerFrameCallback(m_player, compositionLayerFrameCallback, this);
    Player_SetValue03(m_player, 0);
    Player_SetValue04(m_player, 1);
}

void QTLPlayManager::reopenPlay()
{
    // releasePlayer runs again inside setPlayType's path, which does no harm because the pointers
    // are already null. Chunks keep their old layer pointers here; reloadRefrsh clears and
    // rebuilds them afterwards.
    releasePlayer();
    InitPlay();
    const CanvasState state = canvasState();
    // The seek to 0 with the current duration happens only when both tracks exist.
    if (state.videoTrack && state.audioTrack) {
        QMediaFormatInfo::seekVideoTrack(state.videoTrack, state.quality, 0, state.playDuration, true);
        QMediaFormatInfo::seekAudioTrack(state.audioTrack, state.quality, 0, state.playDuration, true);
    }
    // Resets layer counts and anchors for the new player and closes any open update bracket.
    resetWatermarkTag();
}

void QTLPlayManager::releasePlayer()
{
    CodecTrack video, audio;
    {
        // The pointers are cleared under the lock, so a seek callback that runs after this
        // snapshot sees no track.
        std::lock_guard<std::mutex> lock(m_canvasMutex);
        video = m_videoTrack;
        audio = m_audioTrack;
        m_videoTrack = nullptr;
        m_audioTrack = nullptr;
    }
    CodecPlayer player = m_player;
    // The fields are cleared even when borrowing: the borrowed handles are forgotten, not
    // released.
    m_player = nullptr;
    if (m_trusting)
        return;
    // The player is closed before its tracks go: no callback of it runs any more.
    if (player) {
        Player_Stop(player);
        Player_Close(player);
        Object_Release(player);
    }
    if (video)
        Track_Release(video);
    if (audio)
        Track_Release(audio);
}

void QTLPlayManager::recreatePlayer()
{
    // A borrowing manager never makes a player of its own: it would be left to nobody.
    if (m_trusting && m_trustedMainManager) {
        // Borrows the main manager's current player again, which is whatever player the main
        // manager has made since.
        setTrustPlayManagerData(m_trustedMainManager);
        return;
    }
    // The type is kept across the release, the matching player is rebuilt, and a change is emitted
    // even when no player results.
    const int type = m_playType;
    releasePlayer();
    if (type == CompositionPlay)
        reopenPlay();
    else if (type == SingleFilePlay)
        m_player = Player_Create(-10241);
    m_playType = type;
    emit emitPlayChange(m_player, 0);
}

void QTLPlayManager::recreateRefresh()
{
    // A single-file player reopens its last file with a change emission. The owned presets are
    // then deleted, while their layers died with the old player.
    recreatePlayer();
    if (m_playType == SingleFilePlay)
        openPlayFile(m_playFile, true);
    // The presets of a borrowed delegate are the main manager's.
    if (!m_trusting)
        m_presetDelegate->deleteAll();
}

void QTLPlayManager::reloadRefrsh()
{
    // A refresh runs in this order: pause, announce the start, remember the playhead, rebuild the
    // player, reopen the file, then rebuild the preset, track and transition layers. The stored
    // layer handles belonged to the old player, and each reload step clears them before it creates
    // new ones.
    emit emitOperatePause();
    emit emitLoadPauseRefresh(true);
    QRNTimeLineWgt* timeline = timelineWgt();
    // The playhead of the combine timeline is used when one is set. It is 0 when there is no play
    // control.
    const qint64 time = timeline && timeline->playControl() ? timeline->playControl()->playTime() : 0;

    printDebugLog("reloadRefrsh->setPlayType start");
    recreatePlayer();
    printDebugLog("reloadRefrsh->setPlayType end");
    if (m_playType == SingleFilePlay) {
        printDebugLog("reloadRefrsh->openPlayFile");
        openPlayFile(m_playFile, false);
    }
    printDebugLog("reloadRefrsh->reloadPresetWaterMarkOject");
    reloadPresetWaterMarkOject();
    printDebugLog("reloadRefrsh->reloadWaterMarkOject");
    reloadWaterMarkOject();
    printDebugLog("reloadRefrsh->reloadTranstionOject");
    reloadTranstionOject();
    printDebugLog("reloadRefrsh->PlayChange start");
    // The playChange emission and the playhead restore happen between BeginAsyncSeek and
    // EndAsyncSeek. Both calls are made only when a player exists.
    if (m_player)
        Player_BeginAsyncSeek(m_player, 2000000);
    emit emitPlayChange(m_player, time);
    if (timeline && timeline->playControl())
        timeline->playControl()->setCurrentTime(time, true);
    emit emitTLControlTimeChange(time);
    if (m_player)
        Player_EndAsyncSeek(m_player);
    printDebugLog("reloadRefrsh->PlayChange end");
    emit emitLoadPauseRefresh(false);
}

bool QTLPlayManager::openPlayFile(const QString& path, bool emitChange)
{
    // Needs the bare player that setPlayType(SingleFilePlay) creates. Without it the file is not
    // even recorded.
    if (!m_player)
        return false;
    if (!Player_IsEnd(m_player))
        Player_Stop(m_player);
    // The path is recorded before the open can fail, so recreateRefresh and reloadRefrsh retry the
    // same file.
    m_playFile = path;
    const QByteArray file = path.toUtf8();
    // The file's video size is read through a separate info object. Only m_format's width and
    // height change here.
    CodecInfo info = Info_Create(-1);
    if (!Info_OpenFile(info, file.constData())) {
        Info_Free(info);
        return false;
    }
    m_format.mVwidth = Info_GetVideoWidth(info);
    m_format.mVheight = Info_GetVideoHeight(info);
    Info_Free(info);
    if (!Player_OpenFile(m_player, file.constData(), 0, 0, 0, 0))
        return false;
    if (emitChange)
        emit emitPlayChange(m_player, 0);
    resetWatermarkTag();
    return true;
}

bool QTLPlayManager::openOusetPlayer(void* player, bool emitChange)
{
    // The player previously held is released once before the new one is retained. A null player
    // leaves none and returns false.
    if (m_player)
        Object_Release(m_player);
    m_player = nullptr;
    if (!player)
        return false;
    // The player is retained, and its video size becomes the project size.
    m_player = static_cast<CodecPlayer>(Object_Retain(player));
    m_format.mVwidth = Player_GetVideoWidth(m_player);
    m_format.mVheight = Player_GetVideoHeight(m_player);
    if (emitChange)
        emit emitPlayChange(m_player, 0);
    resetWatermarkTag();
    return true;
}

// ---- Format and quality ----

void QTLPlayManager::transPlayMediaFormatInfo()
{
    // A quality of 0 would divide by zero and is taken as 1. The size is divided with integers:
    // 1920x1080 gives 960x540 at quality 2 and 640x360 at quality 3. All other fields are copied
    // unchanged.
    if (m_playQuality == 0)
        m_playQuality = 1;
    QMediaFormatInfo quality = m_format;
    quality.mVwidth = m_format.mVwidth / m_playQuality;
    quality.mVheight = m_format.mVheight / m_playQuality;
    std::lock_guard<std::mutex> lock(m_canvasMutex);
    m_qualityFormat = quality;
}

void QTLPlayManager::setMediaFormatInfo(const QMediaFormatInfo& info)
{
    m_format = info;
    // The background is always stored opaque.
    m_format.mBackColor.setAlpha(255);
    if (m_format.mVframeFormat == 35)
        m_format.mVframeFormat = 0;
    transPlayMediaFormatInfo();
    emit emitMediaFormatInfoChange();
}

// Not const, because it forces the stored background alpha before it returns the copy.
QMediaFormatInfo QTLPlayManager::getMediaFormatInfo()
{
    m_format.mBackColor.setAlpha(255);
    return m_format;
}

QMediaFormatInfo QTLPlayManager::getMediaFormatQualityInfo() const
{
    std::lock_guard<std::mutex> lock(m_canvasMutex);
    return m_qualityFormat;
}

void QTLPlayManager::setPlayQuality(int quality)
{
    // A quality of 0 is stored as 1, the same rule transPlayMediaFormatInfo applies.
    m_playQuality = quality == 0 ? 1 : quality;
    transPlayMediaFormatInfo();
    const CanvasState state = canvasState();
    // The live video track takes the new quality size at once, and the player is reconfigured from
    // the same snapshot.
    if (state.videoTrack)
        Track_SetVideoSize(state.videoTrack, state.quality.mVwidth, state.quality.mVheight);
    if (m_player) {
        Player_SelectVideoStream(m_player, 0);
        Player_SetValue01(m_player, state.quality.mVparam);
        Player_SetFrameRate(m_player, int(state.quality.mFrameRateNum), int(state.quality.mFrameRateDen));
    }
    // Seeks to one frame before the playhead, clamped at 0. A playhead inside the first frame
    // gives 0.
    const qint64 time = qMax<qint64>(currtPlayTime() - state.quality.frameDuration(), 0);
    QMediaFormatInfo::seekVideoTrack(state.videoTrack, state.quality, time, state.playDuration, true);
}

int QTLPlayManager::getPlayQuality() const { return m_playQuality; }

QTLPlayManager::CanvasState QTLPlayManager::canvasState() const
{
    // The four canvas values are taken in one locked copy, so callers use a consistent set without
    // holding the lock.
    std::lock_guard<std::mutex> lock(m_canvasMutex);
    return {m_qualityFormat, m_playDuration, m_videoTrack, m_audioTrack};
}

// ---- Playhead and duration ----

qint64 QTLPlayManager::currtPlayTime() const
{
    // Returns 0 without a timeline or a play control. The combine timeline is used when one is
    // set.
    QRNTimeLineWgt* timeline = timelineWgt();
    return timeline && timeline->playControl() ? timeline->playControl()->playTime() : 0;
}

void QTLPlayManager::setCurrtTLControlTime(qint64 time)
{
    QRNTimeLineWgt* timeline = timelineWgt();
    if (timeline && timeline->playControl())
        timeline->playControl()->setCurrentTime(time, true);
}

void QTLPlayManager::setCurrtPlayTime(qint64 time)
{
    // The timeline time is shifted by the combined block's start. For a block starting at 5000000,
    // a time of 1000000 seeks the player to 6000000.
    if (m_player)
        Player_Seek(m_player, time + getOffsetStartTime());
}

qint64 QTLPlayManager::getOffsetStartTime() const
{
    // Read from m_timeline, not the combine timeline. Outside a combined edit there is no combined
    // chunk and the offset is 0.
    QTrackManager* tracks = m_timeline ? m_timeline->trackManager(false) : nullptr;
    QMediaBlockChunk* combined = tracks ? tracks->getCombinedMediaChunk() : nullptr;
    return combined ? combined->getPlayStartTime() : 0;
}

qint64 QTLPlayManager::getOffsetDuration() const
{
    QTrackManager* tracks = m_timeline ? m_timeline->trackManager(false) : nullptr;
    QMediaBlockChunk* combined = tracks ? tracks->getCombinedMediaChunk() : nullptr;
    return combined ? combined->getPlayDuration() : 0;
}

qint64 QTLPlayManager::playDuration() const
{
    std::lock_guard<std::mutex> lock(m_canvasMutex);
    return m_playDuration;
}

void QTLPlayManager::initVideoTrack(qint64 time)
{
    const CanvasState state = canvasState();
    // The video track is seeked from a fresh snapshot, so the quality and duration match what the
    // callback would use.
    QMediaFormatInfo::seekVideoTrack(state.videoTrack, state.quality, time, state.playDuration, true);
}

void QTLPlayManager::initAudioTrack(qint64 time)
{
    const CanvasState state = canvasState();
    QMediaFormatInfo::seekAudioTrack(state.audioTrack, state.quality, time, state.playDuration, true);
}

void QTLPlayManager::playDurationChange(qlonglong duration)
{
    {
        // The duration is stored before the player seeks, so a seek callback that results uses the
        // new value.
        std::lock_guard<std::mutex> lock(m_canvasMutex);
        m_playDuration = duration;
    }
    if (m_player) {
        // Seeks the player to where it already is, so the new duration applies. A player time of 0
        // falls back to the timeline playhead. With offset 5000: player at 8000 gives position
        // 3000 and a seek to 8000; player at 0 with the playhead at 2000 gives a seek to 7000.
        const qint64 offset = getOffsetStartTime();
        const qint64 now = Player_GetTime(m_player);
        const qint64 position = now != 0 ? now - offset : currtPlayTime();
        Player_Seek(m_player, position + offset);
    }
    emit emitPlayDurationChange(duration);
}

void QTLPlayManager::combinedMediaChanged()
{
    // The new play section, as start and duration, is announced first. The player then jumps to
    // its start, and the duration is announced as 0.
    emit emitPlaySectionChange(getOffsetStartTime(), getOffsetDuration());
    if (m_player)
        Player_Seek(m_player, getOffsetStartTime());
    emit emitPlayDurationChange(0);
}

void QTLPlayManager::TLControlTimeChanged(qint64 time) { emit emitTLControlTimeChange(time); }
// A press and a release on the play control bracket a seek. The mouse event itself is not used.
void QTLPlayManager::TLControlPressEvent(QMouseEvent*) { emit emitStartSeekPlay(); }
void QTLPlayManager::TLControlReleseEvent(QMouseEvent*) { emit emitEndSeekPlay(); }
void QTLPlayManager::trackOpeateChangeToPuase() { emit emitOperatePause(); }

// ---- Bracket and log ----

void QTLPlayManager::startPlaySetting()
{
    // Only the 0 to 1 step calls Player_BeginUpdate. For example, refreshTrackData calls
    // refreshBlockData for each block, and those brackets only raise the depth.
    if (m_updateDepth++ == 0 && m_player)
        Player_BeginUpdate(m_player);
}

void QTLPlayManager::endPlaySetting()
{
    // A reset inside an open bracket already brought the depth to 0: the close that follows
    // must not take it below, or no later bracket would reach the library again.
    if (m_updateDepth <= 0) {
        m_updateDepth = 0;
        return;
    }
    // The decrement happens after the comparison, so only the 1 to 0 step calls Player_EndUpdate.
    // Going from 2 to 1 makes no library call.
    if (m_updateDepth-- == 1 && m_player)
        Player_EndUpdate(m_player);
}

int QTLPlayManager::updateDepth() const { return m_updateDepth; }

void QTLPlayManager::printDebugLog(const QString& text)
{
    // The text goes through "%s", so percent signs in block names are not read as format.
    MMLog("%s", ("[UI] " + text).toUtf8().constData());
}

void QTLPlayManager::printWaterObject() const
{
    qDebug() << "printWaterObject---";
    qDebug() << "++water+" << m_watermarkCount;
    qDebug() << "++audio++" << m_audioCount;
}

// ---- Layer mirroring ----

void QTLPlayManager::resetWatermarkTag()
{
    // Counts of 2 reserve slots 0 and 1 for the front and back anchors. The depth resets because a
    // new player has no update open.
    m_watermarkCount = 2;
    m_audioCount = 2;
    m_updateDepth = 0;
    if (!m_player)
        return;
    PlayerWatermark_SetCount(m_player, 2);
    PlayerAudioBg_SetCount(m_player, 2);
    m_frontWatermark = PlayerWatermark_Get(m_player, 0);
    m_frontAudio = PlayerAudioBg_Get(m_player, 0);
    m_backWatermark = PlayerWatermark_Get(m_player, 1);
    m_backAudio = PlayerAudioBg_Get(m_player, 1);
    // The back anchor is linked after the front one. The first track links after the front anchor,
    // and back presets link after the back anchor.
    PlayerWatermark_LinkAfter(m_player, wm(m_backWatermark), wm(m_frontWatermark));
    PlayerAudioBg_LinkAfter(m_player, au(m_backAudio), au(m_frontAudio));
}

// While the timeline shows a combined block that has a layer, that layer is the front anchor, so
// sub-tracks chain from the block. Otherwise the front anchor of the player is used.
void* QTLPlayManager::frontWObject() const
{
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    QMediaBlockChunk* combined = tracks ? tracks->getCombinedMediaChunk() : nullptr;
    return combined && combined->getWatermarkObject() ? combined->getWatermarkObject() : m_frontWatermark;
}

void* QTLPlayManager::frontAObject() const
{
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    QMediaBlockChunk* combined = tracks ? tracks->getCombinedMediaChunk() : nullptr;
    return combined && combined->getAudioBgObject() ? combined->getAudioBgObject() : m_frontAudio;
}

void* QTLPlayManager::newWatermarkLayer()
{
    // Adds one slot and returns the last one. A count of 5 becomes 6 and slot 5 is returned. It
    // needs m_player, which its callers check.
    PlayerWatermark_SetCount(m_player, ++m_watermarkCount);
    return PlayerWatermark_Get(m_player, m_watermarkCount - 1);
}

void* QTLPlayManager::newAudioLayer()
{
    PlayerAudioBg_SetCount(m_player, ++m_audioCount);
    return PlayerAudioBg_Get(m_player, m_audioCount - 1);
}

void QTLPlayManager::removeWatermarkLayer(void* layer)
{
    // Linking after null unlinks the layer from the chain. The count then drops by one.
    PlayerWatermark_LinkAfter(m_player, wm(layer), nullptr);
    PlayerWatermark_SetCount(m_player, --m_watermarkCount);
}

void QTLPlayManager::removeAudioLayer(void* layer)
{
    PlayerAudioBg_LinkAfter(m_player, au(layer), nullptr);
    PlayerAudioBg_SetCount(m_player, --m_audioCount);
}

void QTLPlayManager::blockTimes(QMediaBlockChunk* block, qint64& start, qint64& duration) const
{
    // A block inside a combined block counts from its parent's start: a child at 2s in a parent at
    // 10s starts at 12s. The duration is the block's own play duration.
    start = block->getBlockStartTime();
    if (QMediaBlockChunk* parent = block->getCombinerParent())
        start += parent->getBlockStartTime();
    duration = block->getPlayDuration();
}

// Deleting all tracks or locking a track needs no change on the player.
void QTLPlayManager::deleteAllTrack() {}
void QTLPlayManager::trackLockedChange(QTrackItemChunk*, bool) {}

void QTLPlayManager::addedTrack(QTrackItemChunk* track, void* watermarkReference, void* audioReference)
{
    refreshTrackData(track, watermarkReference, audioReference);
}

void QTLPlayManager::refreshTrackData(QTrackItemChunk* track, void* watermarkReference, void* audioReference)
{
    // Nothing is done without a player, since layers exist only on one.
    if (!track || !m_player)
        return;
    startPlaySetting();
    // A sub-track of a combined block anchors by default to that block's layers.
    if (QMediaBlockChunk* combined = track->getCombinerMedia()) {
        if (!watermarkReference)
            watermarkReference = combined->getWatermarkObject();
        if (!audioReference)
            audioReference = combined->getAudioBgObject();
    }
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    // When a track has a previous track, that track's layers become the anchor, and the given
    // anchors only pass down to it. A previous track without layers is built first, so the chain
    // forms from the front.
    if (QTrackItemChunk* previous = tracks ? tracks->getPreviousForTrack(track) : nullptr) {
        if (!previous->getWatermarkObject() && !previous->getAudioBgObject())
            refreshTrackData(previous, watermarkReference, audioReference);
        watermarkReference = previous->getWatermarkObject();
        audioReference = previous->getAudioBgObject();
    } else {
        if (!watermarkReference)
            watermarkReference = frontWObject();
        if (!audioReference)
            audioReference = frontAObject();
    }
    // Existing layers are reused and always relinked, so a track that moved is put back in order.
    void* watermark = track->getWatermarkObject();
    if (!watermark) {
        watermark = newWatermarkLayer();
        track->setWatermarkObject(watermark);
    }
    PlayerWatermark_LinkAfter(m_player, wm(watermark), wm(watermarkReference));
    void* audio = track->getAudioBgObject();
    if (!audio) {
        audio = newAudioLayer();
        track->setAudioBgObject(audio);
    }
    PlayerAudioBg_LinkAfter(m_player, au(audio), au(audioReference));
    // Each block is added again, which sets its combiner parent and runs refreshBlockData with the
    // track's layers in place.
    for (QMediaBlockChunk* block : trackBlocks(track))
        addedBlockChunk(block);
    endPlaySetting();
}

void QTLPlayManager::deletedTrack(QTrackItemChunk* track)
{
    if (!track || !m_player)
        return;
    startPlaySetting();
    // The blocks go first, with their combined sub-tracks, and then the track's own layers. The
    // pointers are cleared so a later refresh creates new layers.
    for (QMediaBlockChunk* block : trackBlocks(track))
        deletedBlockChunk(block, true);
    if (void* watermark = track->getWatermarkObject())
        removeWatermarkLayer(watermark);
    if (void* audio = track->getAudioBgObject())
        removeAudioLayer(audio);
    track->setWatermarkObject(nullptr);
    track->setAudioBgObject(nullptr);
    endPlaySetting();
}

void QTLPlayManager::addedBlockChunk(QMediaBlockChunk* block)
{
    if (!block)
        return;
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    // While the timeline shows a combined block, each added block takes it as combiner parent.
    // blockTimes and the speed curve then count from the parent.
    if (QMediaBlockChunk* combined = tracks ? tracks->getCombinedMediaChunk() : nullptr)
        block->setCombinerParent(combined);
    const QString name = QString::fromStdString(block->getBlockName());
    printDebugLog(QString("addedBlockChunk->refreshBlockData name:%1").arg(name));
    refreshBlockData(block);
    printDebugLog(QString("addedBlockChunk->refreshBlockData end name:%1").arg(name));
}

void QTLPlayManager::refreshBlockData(QMediaBlockChunk* block)
{
    if (!block)
        return;
    const QString name = QString::fromStdString(block->getBlockName());
    printDebugLog(QString("refreshBlockData-------->name:%1").arg(name));
    // Invalid chunks stop after the log and get no settings and no layers.
    if (!block->getIsValidChunk())
        return;
    // Settings are created before the fixed-media branch, so both kinds of block have them.
    if (m_mediaDelegate && !m_mediaDelegate->findSettingsForChunk(block))
        m_mediaDelegate->addMediaSettings(block);
    // Fixed media only refreshes the main file on the player and gets no layers.
    if (block->getFixedMedia()) {
        if (m_mediaDelegate)
            m_mediaDelegate->blockChunkMainFilePlayRefresh(block, m_player);
        return;
    }
    // Layers exist only on a player; the settings object above is all a player-less manager keeps.
    if (!m_player)
        return;

    // The anchors are chosen in this order: the block's track layers, the back anchor for back
    // presets, and otherwise the front anchor or the layer of the combined block.
    QTrackItemChunk* track = trackOf(block);
    void* watermarkReference;
    void* audioReference;
    if (track) {
        watermarkReference = track->getWatermarkObject();
        audioReference = track->getAudioBgObject();
        if (!watermarkReference && !audioReference) {
            // Building the track's layers adds each of its blocks, this one included.
            refreshTrackData(track, nullptr, nullptr);
            // Building the whole track already added this block with the anchors set, so there is
            // nothing left to do.
            return;
        }
    } else if (isBackPreset(block)) {
        watermarkReference = m_backWatermark;
        audioReference = m_backAudio;
    } else {
        watermarkReference = frontWObject();
        audioReference = frontAObject();
    }
    // With no anchor at all, as before resetWatermarkTag has run on a player, the block gets no
    // layers.
    if (!watermarkReference && !audioReference)
        return;

    bool imageLoop = false, audioLoop = false;
    if (auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData())) {
        // Each refresh passes the current project size and frame rate to the settings before the
        // loop flags are read from them.
        m_format.mBackColor.setAlpha(255);
        settings->setSourceProjectRes(unsigned(m_format.mVwidth), unsigned(m_format.mVheight));
        settings->setSourceProjectFrameRate(m_format.mFrameRateNum, m_format.mFrameRateDen);
        QImageWatermarkInfo image;
        if (settings->getImageWatermarkInfo(image, false))
            imageLoop = image.loop;
        QAudioBackgroundInfo audio;
        if (settings->getAudioBgInfo(audio, false))
            audioLoop = audio.loop;
    }

    startPlaySetting();
    qint64 start, duration;
    blockTimes(block, start, duration);
    // Only presets without a track link after the back anchor. All other new layers are linked as
    // blocks of their anchor.
    const bool backPreset = !track && isBackPreset(block);
    if (block->getWatermarkEnable()) {
        void* layer = block->getWatermarkObject();
        if (layer) {
            // A layer on a track is relinked to its track, and the transition partners are
            // reordered next to it. Preset layers keep their place.
            if (track) {
                PlayerWatermark_LinkBlock(m_player, wm(layer), wm(watermarkReference));
                correctMediaChunkTransSort(block);
            }
            // The PlayerWatermark_Set calls take no layer, so each group starts by selecting the
            // layer it targets.
            PlayerWatermark_Select(m_player, wm(layer));
            PlayerWatermark_SetTimeRange(m_player, start, duration);
            PlayerWatermark_SetSourceRange(m_player, start, duration);
            // The split time is set only for looping images or blocks that are not stretched.
            // Other blocks keep the library's default.
            if (imageLoop || !block->stretchEnable())
                refreshSplitTimeData(block);
            if (m_mediaDelegate)
                m_mediaDelegate->blockChunkWaterRefresh(block, m_player);
        } else {
            layer = newWatermarkLayer();
            if (backPreset)
                PlayerWatermark_LinkAfter(m_player, wm(layer), wm(watermarkReference));
            else
                PlayerWatermark_LinkBlock(m_player, wm(layer), wm(watermarkReference));
            block->setWatermarkObject(layer);
            PlayerWatermark_Select(m_player, wm(layer));
            // New layers are capped at the project size, not the quality size.
            PlayerWatermark_SetMaxSize(m_player, m_format.mVwidth, m_format.mVheight);
            printDebugLog(QString("refreshBlockData->blockChunkWaterInit name:%1").arg(name));
            if (m_mediaDelegate)
                m_mediaDelegate->blockChunkWaterInit(block, m_player);
            printDebugLog(QString("refreshBlockData->blockChunkWaterInit end name:%1").arg(name));
            // Stored as user data so compositionLayerFrameCallback can find the block from the
            // layer.
            PlayerWatermark_SetUserData(m_player, block);
            PlayerWatermark_SetTimeRange(m_player, start, duration);
            PlayerWatermark_SetSourceRange(m_player, start, duration);
            if (imageLoop || !block->stretchEnable())
                refreshSplitTimeData(block);
            // New layers pass the project frame rate on to the block's motion and keyframing
            // objects.
            synchrKeyframeMediaInfo(block);
        }
        // Motions and keyframes count from the block's place, which may have moved meanwhile.
        refreshMediaoMotionTime(block);
    }
    // Audio follows the same steps but has no source range, no size cap and no user data.
    if (block->getAudioBgEnable()) {
        void* layer = block->getAudioBgObject();
        if (layer) {
            if (track)
                PlayerAudioBg_LinkBlock(m_player, au(layer), au(audioReference));
            PlayerAudioBg_Select(m_player, au(layer));
            PlayerAudioBg_SetTimeRange(m_player, start, duration);
            if (audioLoop || !block->stretchEnable())
                refreshSplitTimeData(block);
            if (m_mediaDelegate)
                m_mediaDelegate->blockChunkAudioBgRefresh(block, m_player);
        } else {
            layer = newAudioLayer();
            if (backPreset)
                PlayerAudioBg_LinkAfter(m_player, au(layer), au(audioReference));
            else
                PlayerAudioBg_LinkBlock(m_player, au(layer), au(audioReference));
            block->setAudioBgObject(layer);
            PlayerAudioBg_Select(m_player, au(layer));
            if (m_mediaDelegate)
                m_mediaDelegate->blockChunkAudioBgInit(block, m_player);
            PlayerAudioBg_SetTimeRange(m_player, start, duration);
            if (audioLoop || !block->stretchEnable())
                refreshSplitTimeData(block);
        }
    }
    // Blocks on a track also get their visibility, mute, speed curve, head/tail effects, motions,
    // combined sub-tracks, keyframes and parent keyframing. Blocks without a track only get their
    // combined sub-tracks.
    if (track) {
        blockChunkVisibleChange(block, track->trackIsVisible());
        if (void* audio = block->getAudioBgObject()) {
            PlayerAudioBg_Select(m_player, au(audio));
            // The audio is muted when the track is muted or hidden, which repeats the visibility
            // rule above with the track's mute added.
            PlayerAudioBg_SetMute(m_player, track->trackIsMuted() || !track->trackIsVisible());
        }
        refreshSpeedMultiData(block);
        refreshSynchrHeadTail(block);
        refreshBlockMotionData(block);
        refreshCombinerSubData(block);
        refreshVisibleCombiner(block, track->trackIsVisible());
        refreshMutedCombiner(block, track->trackIsMuted());
        refreshKeyframeMultiData(block);
        synchrKeyframeInfoForCombined(block);
    } else {
        refreshCombinerSubData(block);
    }
    endPlaySetting();
}

void QTLPlayManager::deletedBlockChunk(QMediaBlockChunk* block, bool released)
{
    startPlaySetting();
    // Only a released block that still has a parent is torn down. Combined sub-tracks go before
    // the block's own layers.
    if (block && released && block->getParent()) {
        deletedCombinerChunk(block);
        unlinkBlockLayers(block);
    }
    endPlaySetting();
}

void QTLPlayManager::unlinkBlockLayers(QMediaBlockChunk* block)
{
    // The settings are removed from the delegate along with the layers. The cleared pointers make
    // a later refresh start over.
    if (m_mediaDelegate && m_mediaDelegate->findSettingsForChunk(block))
        m_mediaDelegate->removeMediaSettings(block);
    if (void* watermark = block->getWatermarkObject()) {
        removeWatermarkLayer(watermark);
        block->setWatermarkObject(nullptr);
    }
    if (void* audio = block->getAudioBgObject()) {
        removeAudioLayer(audio);
        block->setAudioBgObject(nullptr);
    }
}

void QTLPlayManager::blockOperatedChange(QMediaBlockChunk* block, int operation)
{
    if (!block)
        return;
    qint64 start, duration;
    // Reapplies the time ranges after the block moves or is trimmed. Operations 1 and 2 also redo
    // the split time, speed curve and head/tail durations. speedRateMultiChanged passes 1.
    blockTimes(block, start, duration);
    startPlaySetting();
    if (void* watermark = block->getWatermarkObject()) {
        PlayerWatermark_Select(m_player, wm(watermark));
        PlayerWatermark_SetTimeRange(m_player, start, duration);
        PlayerWatermark_SetSourceRange(m_player, start, duration);
        refreshMediaoMotionTime(block);
    }
    if (void* audio = block->getAudioBgObject()) {
        PlayerAudioBg_Select(m_player, au(audio));
        PlayerAudioBg_SetTimeRange(m_player, start, duration);
    }
    if (operation == 1 || operation == 2) {
        refreshSplitTimeData(block);
        refreshSpeedMultiData(block);
        synchrHeadTailDuration(block);
    }
    if (m_mediaDelegate) {
        if (block->getAudioBgObject())
            m_mediaDelegate->blockChunkAudioBgVolumeRefresh(block, m_player);
        m_mediaDelegate->blockChunkTimeRefresh(block, m_player);
    }
    endPlaySetting();
}

void QTLPlayManager::blockChunkVisibleChange(QMediaBlockChunk* block, bool visible)
{
    if (!block || !m_player)
        return;
    QTrackItemChunk* track = trackOf(block);
    // Visible passes 0 to both calls below, and hidden passes 1.
    const int hidden = visible ? 0 : 1;
    startPlaySetting();
    if (void* watermark = block->getWatermarkObject()) {
        PlayerWatermark_Select(m_player, wm(watermark));
        PlayerWatermark_SetVisible(m_player, hidden);
        PlayerWatermark_SetEnabled(m_player, hidden);
    }
    if (void* audio = block->getAudioBgObject()) {
        PlayerAudioBg_Select(m_player, au(audio));
        // The audio is muted when the block's track is muted or the block is hidden.
        PlayerAudioBg_SetMute(m_player, (track && track->trackIsMuted()) || !visible);
    }
    endPlaySetting();
}

void QTLPlayManager::blockChunkMutedChange(QMediaBlockChunk* block, bool muted)
{
    if (!block || !m_player)
        return;
    QTrackItemChunk* track = trackOf(block);
    if (void* audio = block->getAudioBgObject()) {
        startPlaySetting();
        PlayerAudioBg_Select(m_player, au(audio));
        // The audio is muted when asked or when the track is hidden. A block without an audio
        // layer opens no bracket.
        PlayerAudioBg_SetMute(m_player, muted || (track && !track->trackIsVisible()));
        endPlaySetting();
    }
}

void QTLPlayManager::trackVisibleChange(QTrackItemChunk* track, bool visible)
{
    if (!track || !m_player)
        return;
    startPlaySetting();
    // Only block layers change. Nested combined blocks pass the same visibility down through
    // refreshVisibleCombiner.
    for (QMediaBlockChunk* block : trackBlocks(track)) {
        blockChunkVisibleChange(block, visible);
        refreshVisibleCombiner(block, visible);
    }
    endPlaySetting();
}

void QTLPlayManager::trackMutedChange(QTrackItemChunk* track, bool muted)
{
    if (!track || !m_player)
        return;
    startPlaySetting();
    for (QMediaBlockChunk* block : trackBlocks(track)) {
        if (void* audio = block->getAudioBgObject()) {
            PlayerAudioBg_Select(m_player, au(audio));
            // The audio is muted when the track is muted or hidden. Combined blocks pass the mute
            // on to each sub-track.
            PlayerAudioBg_SetMute(m_player, muted || !track->trackIsVisible());
        }
        refreshMutedCombiner(block, muted);
    }
    endPlaySetting();
}

void QTLPlayManager::blockChunkCopyData(QMediaBlockChunk* block, QVariant& value)
{
    // Settings data is copied only through a media delegate. Without one, value is left as it was.
    if (m_mediaDelegate)
        m_mediaDelegate->copySettingsData(block, value);
}

void QTLPlayManager::blockChunkCopyAudioData(QMediaBlockChunk* block, QVariant& value)
{
    if (m_mediaDelegate)
        m_mediaDelegate->copySettingsAudioData(block, value);
}

void QTLPlayManager::speedRateMultiChanged(QMediaBlockChunk* block)
{
    // The change is treated as operation 1, which already redoes the speed curve, and then the
    // speed curve is redone once more.
    blockOperatedChange(block, 1);
    refreshSpeedMultiData(block);
}

void QTLPlayManager::refreshSplitTimeData(QMediaBlockChunk* block)
{
    if (!block)
        return;
    bool plain = true, audioLoop = false;
    if (auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData())) {
        QImageWatermarkInfo image;
        if (settings->getImageWatermarkInfo(image, false) && image.loop)
            plain = false;
        QAudioBackgroundInfo audio;
        if (settings->getAudioBgInfo(audio, false))
            audioLoop = audio.loop;
    }
    // Stretched blocks whose image and audio do not loop get no split time.
    if (block->stretchEnable() && plain && !audioLoop)
        return;
    // The trim start is on the source side of the speed controller when speed is enabled.
    qint64 trimStart = block->getTrimStartTime();
    QTLSpeedRateController* speed = block->getSpeedRateController();
    if (speed && speed->getIsSpeedEnable())
        trimStart = speed->getSrcTrimStartTime();
    // The loop length is the loop file's duration. When that is 0, the source duration is used.
    qint64 loop = block->getLoopFileDuration();
    if (loop == 0)
        loop = block->getSourceDuration();
    qint64 splitStart = trimStart, splitLength = 0;
    // A looping image wraps the trim into the loop: trim 7s with a 3s loop gives a split of 1s to
    // 2s. Otherwise the split starts at the trim with length 0.
    if (!plain && loop != 0) {
        splitStart = trimStart % loop;
        splitLength = loop - splitStart;
    }
    startPlaySetting();
    if (void* watermark = block->getWatermarkObject()) {
        PlayerWatermark_Select(m_player, wm(watermark));
        PlayerWatermark_SetSplitTime(m_player, splitStart, splitLength);
    }
    if (void* audio = block->getAudioBgObject()) {
        PlayerAudioBg_Select(m_player, au(audio));
        PlayerAudioBg_SetSplitTime(m_player, splitStart, splitLength);
    }
    endPlaySetting();
}

void QTLPlayManager::refreshSpeedMultiData(QMediaBlockChunk* block)
{
    // Stretched blocks and blocks without a speed controller keep whatever curve they have.
    if (!block || block->stretchEnable())
        return;
    QTLSpeedRateController* speed = block->getSpeedRateController();
    if (!speed)
        return;
    startPlaySetting();
    bool freezing = false;
    qint64 freezeTime = 0;
    const qint64 append = block->getBlockRightAppendLeng();
    auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData());
    QImageWatermarkInfo image;
    // A freeze applies only to a block inside a combined block that has a right append, whose
    // image settings carry the freeze sign with freezeTime between 0 and the source duration.
    if (block->getCombinerParent() && append != 0 && settings && settings->getImageWatermarkInfo(image, false)) {
        freezeTime = qint64(image.freezeTime);
        freezing = image.bFreezeSign && freezeTime >= 0 && freezeTime <= block->getSourceDuration();
    }
    void* watermark = block->getWatermarkObject();
    void* audio = block->getAudioBgObject();
    // With no freeze and no speed change, both curves are cleared.
    if (!freezing && !speed->getSpeedIsChange()) {
        if (watermark) {
            PlayerWatermark_Select(m_player, wm(watermark));
            PlayerWatermark_SetSpeedCurve(m_player, nullptr, nullptr, 0, 0);
        }
        if (audio) {
            PlayerAudioBg_Select(m_player, au(audio));
            PlayerAudioBg_SetSpeedCurve(m_player, nullptr, nullptr, nullptr, 0, 0);
        }
        endPlaySetting();
        return;
    }
    QList<QTLSpeedRateInfo> sections;
    if (freezing) {
        const qint64 rest = block->getPlayDuration() - freezeTime - append;
        // The freeze curve has three sections built from freezeTime, the append length, and the
        // remaining play duration.
        sections = {{freezeTime, freezeTime}, {0, append}, {rest, rest}};
    } else {
        sections = speed->getMultiSpeedRate();
    }
    std::vector<int64_t> starts;
    std::vector<int32_t> speeds, scales;
    // p starts at minus the trim, so sections that end before the trim are dropped and one that
    // straddles it starts at 0. A 3s trim with sections of 2s and 4s drops the first and starts
    // the second at 0.
    qint64 p = -block->getPlayTrimStartTime();
    for (const QTLSpeedRateInfo& section : sections) {
        const qint64 end = p + section.playDuration;
        if (end > 0 && section.playDuration > 0) {
            starts.push_back(qMax<qint64>(p, 0));
            // The speed is source over play in units of 10000, rounded: 2000 over 1000 gives
            // (20000000+500)/1000, which is 20000. Sections with no play length are skipped, which
            // avoids dividing by 0.
            speeds.push_back(int32_t((section.sourceDuration * 10000 + section.playDuration / 2) / section.playDuration));
            scales.push_back(10000);
        }
        p = end;
    }
    const int count = int(starts.size());
    if (watermark) {
        PlayerWatermark_Select(m_player, wm(watermark));
        PlayerWatermark_SetSpeedCurve(m_player, starts.data(), speeds.data(), 10000, count);
    }
    if (audio) {
        PlayerAudioBg_Select(m_player, au(audio));
        PlayerAudioBg_SetSpeedCurve(m_player, starts.data(), scales.data(), speeds.data(), 10000, count);
    }
    endPlaySetting();
}

void QTLPlayManager::resetMediaData(QTrackItemChunk* root)
{
    // Clears every layer pointer under root, including the sub-tracks of combined blocks, before
    // it rebuilds each track. refreshTrackData then creates new layers on the current player
    // instead of reusing handles from the old one.
    for (QTrackItemChunk* track : childTracks(root)) {
        track->setWatermarkObject(nullptr);
        track->setAudioBgObject(nullptr);
        for (QMediaBlockChunk* block : trackBlocks(track)) {
            block->setWatermarkObject(nullptr);
            block->setAudioBgObject(nullptr);
            if (block->getMediaType() == BlockMediaCombined) {
                QCombinerTrackManger combiner(nullptr);
                combiner.setCombinerMediaChunk(block);
                resetMediaData(combiner.currtTrackItems());
            }
        }
        printDebugLog(QString("resetMediaData->refreshTrackData %1").arg(track->GetID()));
        refreshTrackData(track, nullptr, nullptr);
        printDebugLog(QString("resetMediaData->trackVisibleChange %1").arg(track->GetID()));
        // Visibility is applied again for each rebuilt track's blocks and their combined
        // sub-blocks, but only when a player exists.
        if (m_player) {
            for (QMediaBlockChunk* block : trackBlocks(track)) {
                blockChunkVisibleChange(block, track->trackIsVisible());
                refreshVisibleCombiner(block, track->trackIsVisible());
            }
        }
    }
}

void QTLPlayManager::reloadWaterMarkOject()
{
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    // Every track of the combine timeline, when one is set, is rebuilt.
    if (tracks)
        resetMediaData(tracks->trackChunks());
}

void QTLPlayManager::reloadPresetWaterMarkOject()
{
    // Front presets are rebuilt before back ones. Their pointers are cleared so refreshBlockData
    // creates new layers against the anchors.
    for (const QList<QMediaBlockChunk*>* list : {&m_presetDelegate->frontList(), &m_presetDelegate->backList()}) {
        for (QMediaBlockChunk* block : *list) {
            block->setWatermarkObject(nullptr);
            block->setAudioBgObject(nullptr);
            refreshBlockData(block);
        }
    }
}

QMediaBlockChunk* QTLPlayManager::addWaterMarkObject(const QBaseMediaInfo& value, bool front)
{
    // The delegate keeps the preset, and removeWaterMarkObject deletes it. The back flag is set
    // before addedBlockChunk so that refreshBlockData links the preset after the back anchor.
    auto* preset = new QPresetBlockChunk;
    if (front)
        m_presetDelegate->appendFront(preset);
    else
        m_presetDelegate->appendBack(preset);
    preset->setVariant(QVariant::fromValue(value));
    preset->setWatermarkEnable(value.mBWatermarkEnable);
    preset->setAudioBgEnable(value.mBAudioBgEnable);
    preset->setBoolValue("PRESET_BACK_WATERMARK_KEY", !front);
    addedBlockChunk(preset);
    return preset;
}

void QTLPlayManager::refreshWaterMarkObject(QMediaBlockChunk* preset) { refreshBlockData(preset); }

void QTLPlayManager::removeWaterMarkObject(QMediaBlockChunk* preset)
{
    // Null presets, and presets that the delegate does not hold, are left alone.
    if (!preset || !m_presetDelegate->remove(preset))
        return;
    startPlaySetting();
    unlinkBlockLayers(preset);
    endPlaySetting();
    delete preset;
}

namespace {

QMediaBlockChunk* parentBlockOf(QEffectBlockChunk* effect)
{
    // Null when there is no effect or its parent is not a media block.
    return effect ? dynamic_cast<QMediaBlockChunk*>(effect->getParentMediaChunk()) : nullptr;
}

bool holdsMediaInfo(const QVariant& value)
{
    // Only variants that hold a QBaseMediaInfo are read. Any other payload makes the callers do
    // nothing.
    return value.userType() == qMetaTypeId<QBaseMediaInfo>();
}

// A motion variable as a new one starts: not a transition, entering, one loop.
WM_MN::WMMotionVariable startVariable()
{
    return WM_MN::WMMotionVariable();
}

qint64 otherBridgeDuration(QMediaBlockChunk* block, bool head)
{
    QTLTransitionController* transitions = block ? block->getTransitionController() : nullptr;
    QTransitionBlockChunk* other = transitions ? transitions->getTransition(!head) : nullptr;
    return other ? other->getBridgeDuration() : 0;
}

// The transition's timing: it covers its own length, from the start of its side, over the
// bridge.
bool timeTransition(QVideoMotionSetting* setting, QTransitionBlockChunk* transition)
{
    WM_MN::WMMotionVariable variable = startVariable();
    // The setting's current variable is read and changed, so its other fields keep their values.
    // Negative lengths become 0 before the unsigned conversion.
    if (!setting->GetMotionVariable(variable, false))
        return false;
    variable.bTransition = true;
    variable.bEnter = transition->getIsHeadTransition();
    variable.startTime = 0;
    variable.duration = quint64(std::max<qint64>(transition->getTransitionDuration(), 0));
    variable.overlap = quint64(std::max<qint64>(transition->getBridgeDuration(), 0));
    setting->SetMotionVariable(variable, false);
    setting->extendMediaSettingrefresh();
    return true;
}

} // namespace

QWatermarkMotionManager* QTLPlayManager::findMotonManager(void* layer)
{
    QTrackManager* tracks = timelineWgt() ? timelineWgt()->trackManager(false) : nullptr;
    // Searches only visible top-level tracks, not combined sub-tracks. The first block holding the
    // layer wins.
    if (!tracks || !layer || !m_mediaDelegate)
        return nullptr;
    for (QTrackItemChunk* track : childTracks(tracks->trackChunks())) {
        if (!track->trackIsVisible())
            continue;
        for (QMediaBlockChunk* block : trackBlocks(track)) {
            if (block->getWatermarkObject() != layer)
                continue;
            QBaseMediaSettings* settings = m_mediaDelegate->findSettingsForChunk(block);
            return settings ? settings->watermarkMotionMgr() : nullptr;
        }
    }
    return nullptr;
}

void QTLPlayManager::refreshMediaoMotionTime(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = m_mediaDelegate && block ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    WMMotionCombiner* combiner = motion ? motion->watermarkMotionCombiner() : nullptr;
    if (!combiner)
        return;
    // The block's start, duration and both trims, each clamped at 0, go to the motion combiner
    // under the lock. The same values then go to the keyframing motions without it.
    WM_MN::WMMediaParam media = combiner->GetWatermarkParam();
    media.mediaStart = quint64(std::max<qint64>(block->getPlayStartTime(), 0));
    media.mediaDuration = quint64(std::max<qint64>(block->getPlayDuration(), 0));
    media.mediaTrimLeft = quint64(std::max<qint64>(block->getPlayTrimStartTime(), 0));
    media.mediaTrimRight = quint64(std::max<qint64>(block->getPlayTrimRightTime(), 0));
    {
        // The render thread runs the combiner under the motion mutex.
        QMutexLocker lock(motion->getMutexObject());
        combiner->SetWatermarkParam(media);
    }
    motion->keyframingMotions()->SetWatermarkParam(media);
}

void QTLPlayManager::refreshTransitionData(QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    QMediaBlockChunk* block = parentBlockOf(transition);
    // A missing bridge, parent block, delegate, settings or motion manager ends the refresh
    // quietly.
    QBaseMediaSettings* settings = bridge && block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (!motion)
        return;
    const QVariant variant = bridge->getVariant();
    if (!holdsMediaInfo(variant))
        return;
    QBaseMediaInfo value = variant.value<QBaseMediaInfo>();
    const bool head = transition->getIsHeadTransition();
    // A transition already on that side is replaced, not duplicated.
    if (motion->getTransition(head))
        motion->removeTransition(head);
    QTransitionMotionSetting* setting = motion->addTransition(value, head);
    if (!setting || !timeTransition(setting, transition))
        return;
    // The chunk keeps the new setting, so later duration changes and deletes find it.
    transition->setMediaSettingData(setting);

    const qint64 mine = transition->getBridgeDuration();
    const qint64 other = otherBridgeDuration(block, head);
    startPlaySetting();
    if (void* layer = block->getWatermarkObject(); layer && m_player) {
        PlayerWatermark_Select(m_player, wm(layer));
        // The head length comes first and the tail length second. A head transition with a 1s
        // bridge, next to a 2s tail bridge, sets (1s, 2s).
        PlayerWatermark_SetTransition(m_player, head ? mine : other, head ? other : mine);
    }
    endPlaySetting();
}

void QTLPlayManager::addedBridge(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    if (!first && !second)
        return;
    startPlaySetting();
    // Each note of the bridge is refreshed and its own bridge is sorted and paired first. The
    // bridge itself is done last.
    for (QTransitionBlockChunk* note : {first, second}) {
        if (!note)
            continue;
        refreshTransitionData(note);
        correctBridgeMediaSort(note->getBridgeObject());
        synchrBrotherSetting(note->getBridgeObject());
    }
    correctBridgeMediaSort(bridge);
    synchrBrotherSetting(bridge);
    endPlaySetting();
}

void QTLPlayManager::addedTransition(QTransitionBlockChunk* transition)
{
    if (!transition)
        return;
    // Setting the transition up comes before the ordering and pairing that use it.
    refreshTransitionData(transition);
    correctBridgeMediaSort(transition->getBridgeObject());
    synchrBrotherSetting(transition->getBridgeObject());
}

void QTLPlayManager::deletedTransition(QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    QMediaBlockChunk* block = parentBlockOf(transition);
    QBaseMediaSettings* settings = bridge && block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (!motion)
        return;
    const bool head = transition->getIsHeadTransition();
    // When no setting exists on that side, only the chunk's pointer is cleared.
    if (!motion->getTransition(head)) {
        transition->setMediaSettingData(nullptr);
        return;
    }
    motion->removeTransition(head);
    transition->setMediaSettingData(nullptr);
    const qint64 other = otherBridgeDuration(block, head);
    startPlaySetting();
    if (void* layer = block->getWatermarkObject(); layer && m_player) {
        PlayerWatermark_Select(m_player, wm(layer));
        // The deleted side's length becomes 0, and the other side keeps its bridge length.
        PlayerWatermark_SetTransition(m_player, head ? 0 : other, head ? other : 0);
    }
    endPlaySetting();
    // Pairing again drops the deleted transition as the partner of the other block.
    synchrBrotherSetting(bridge);
}

void QTLPlayManager::deletedBridge(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    if (!first && !second)
        return;
    startPlaySetting();
    // deletedTransition ignores a null note, so a bridge with one side is handled as well.
    deletedTransition(first);
    deletedTransition(second);
    synchrBrotherSetting(bridge);
    endPlaySetting();
}

void QTLPlayManager::changedTransDurtion(QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    QMediaBlockChunk* block = parentBlockOf(transition);
    QBaseMediaSettings* settings = bridge && block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    const bool head = transition && transition->getIsHeadTransition();
    // Only an existing setting is retimed. A transition that was never set up is not created here.
    QTransitionMotionSetting* setting = motion ? motion->getTransition(head) : nullptr;
    if (!setting || !timeTransition(setting, transition))
        return;
    const qint64 mine = transition->getBridgeDuration();
    const qint64 other = otherBridgeDuration(block, head);
    startPlaySetting();
    if (void* layer = block->getWatermarkObject(); layer && m_player) {
        PlayerWatermark_Select(m_player, wm(layer));
        PlayerWatermark_SetTransition(m_player, head ? mine : other, head ? other : mine);
    }
    endPlaySetting();
}

void QTLPlayManager::changedBridgeDurtion(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    if (!first && !second)
        return;
    startPlaySetting();
    // Each side is retimed inside one update bracket. A null side ends its own call early.
    changedTransDurtion(first);
    changedTransDurtion(second);
    endPlaySetting();
}

void QTLPlayManager::refreshTransitionBridgeData(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    if (!first && !second)
        return;
    startPlaySetting();
    // Each note present is rebuilt, and then the bridge is sorted and its two sides are paired.
    if (first)
        refreshTransitionData(first);
    if (second)
        refreshTransitionData(second);
    correctBridgeMediaSort(bridge);
    synchrBrotherSetting(bridge);
    endPlaySetting();
}

void QTLPlayManager::reloadTranstionOject()
{
    QTrackView* view = timelineWgt() ? timelineWgt()->trackViewView() : nullptr;
    QTLTransitionManager* transitions = view ? view->transitionManager() : nullptr;
    QTreeNode* bridges = transitions ? transitions->BridgeChunks() : nullptr;
    if (!bridges)
        return;
    // Each child of the bridge tree is refreshed. A child that is not a bridge arrives as null and
    // is skipped.
    for (int i = 0; i < bridges->getChildrenCount(); ++i)
        refreshTransitionBridgeData(dynamic_cast<QTransitionBridgeChunk*>(bridges->getChildren(unsigned(i))));
}

void QTLPlayManager::correctBridgeMediaSort(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    QMediaBlockChunk* a = parentBlockOf(first);
    QMediaBlockChunk* b = parentBlockOf(second);
    // Both blocks need a layer and the player must exist. The first note's block is linked as a
    // block of the second note's block layer.
    if (!a || !b || !a->getWatermarkObject() || !b->getWatermarkObject() || !m_player)
        return;
    PlayerWatermark_LinkBlock(m_player, wm(a->getWatermarkObject()), wm(b->getWatermarkObject()));
}

void QTLPlayManager::correctMediaChunkTransSort(QMediaBlockChunk* block)
{
    QTLTransitionController* transitions = block ? block->getTransitionController() : nullptr;
    if (!transitions)
        return;
    // Orders the block against the bridge on each side that has a transition.
    for (bool head : {true, false})
        if (QTransitionBlockChunk* transition = transitions->getTransition(head))
            correctBridgeMediaSort(transition->getBridgeObject());
}

void QTLPlayManager::synchrBrotherSetting(QTransitionBridgeChunk* bridge)
{
    QTransitionBlockChunk* first = bridge ? bridge->getTransitionNote(true, false) : nullptr;
    QTransitionBlockChunk* second = bridge ? bridge->getTransitionNote(false, false) : nullptr;
    if ((!first && !second) || !m_mediaDelegate)
        return;
    QMediaBlockChunk* a = parentBlockOf(first);
    QMediaBlockChunk* b = parentBlockOf(second);
    QBaseMediaSettings* left = a ? m_mediaDelegate->findSettingsForChunk(a) : nullptr;
    QBaseMediaSettings* right = b ? m_mediaDelegate->findSettingsForChunk(b) : nullptr;
    if (!left && !right)
        return;
    QWatermarkMotionManager* leftMotion = left ? left->watermarkMotionMgr() : nullptr;
    QWatermarkMotionManager* rightMotion = right ? right->watermarkMotionMgr() : nullptr;
    // The first block's tail-side transition is paired with the second block's head-side
    // transition. Each gets the other's settings only when the other transition exists, and null
    // otherwise.
    QTransitionMotionSetting* leftSide = leftMotion ? leftMotion->getTransition(false) : nullptr;
    QTransitionMotionSetting* rightSide = rightMotion ? rightMotion->getTransition(true) : nullptr;
    // Partners are read by the render thread under each side's motion mutex.
    if (leftSide) {
        QMutexLocker lock(leftMotion->getMutexObject());
        leftSide->setPartnerMediaSettings(rightSide ? right : nullptr);
    }
    if (rightSide) {
        QMutexLocker lock(rightMotion->getMutexObject());
        rightSide->setPartnerMediaSettings(leftSide ? left : nullptr);
    }
}

void QTLPlayManager::transitionBridgeCopyData(QTransitionBridgeChunk* bridge, QVariant& value)
{
    if (!bridge || !holdsMediaInfo(bridge->getVariant()))
        return;
    QBaseMediaInfo info = bridge->getVariant().value<QBaseMediaInfo>();
    // Effect parameters come from the first note, or from the second when there is no first. The
    // bridge's own info is written out even when neither note has a setting.
    QTransitionBlockChunk* note = bridge->getTransitionNote(true, false);
    if (!note)
        note = bridge->getTransitionNote(false, false);
    QMediaBlockChunk* block = parentBlockOf(note);
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    QTransitionMotionSetting* setting = motion ? motion->getTransition(note->getIsHeadTransition()) : nullptr;
    if (QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr)
        copyEffectParams(*effects, info.mMotionEffectParams);
    value = QVariant::fromValue(info);
}

void QTLPlayManager::addedMotion(QMotionBlockChunk* motion)
{
    QMediaBlockChunk* block = parentBlockOf(motion);
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* manager = settings ? settings->watermarkMotionMgr() : nullptr;
    // Only a motion whose block has a motion manager and whose variant holds media info gets a
    // setting.
    if (!manager || !holdsMediaInfo(motion->getVariant()))
        return;
    QBaseMediaInfo value = motion->getVariant().value<QBaseMediaInfo>();
    QVideoMotionSetting* setting = manager->addMotionMedia(value);
    if (!setting)
        return;
    setting->extendMediaSettingrefresh();
    motion->setMediaSettingData(setting);
    // The player rereads keyframes, so the new motion shows at once.
    if (m_player)
        Player_RefreshKeyframes(m_player);
}

void QTLPlayManager::removedMotion(QMotionBlockChunk* motion)
{
    QMediaBlockChunk* block = parentBlockOf(motion);
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* manager = settings ? settings->watermarkMotionMgr() : nullptr;
    // The setting is taken from the chunk, so only a motion that addedMotion set up can be
    // removed.
    auto* setting = manager ? static_cast<QVideoMotionSetting*>(motion->getMediaSettingData()) : nullptr;
    if (!setting)
        return;
    manager->removeMotionMedia(setting);
    motion->setMediaSettingData(nullptr);
    if (m_player)
        Player_RefreshKeyframes(m_player);
}

void QTLPlayManager::refreshMotionBlockData(QEffectBlockChunk* motion)
{
    auto* setting = motion ? static_cast<QVideoMotionSetting*>(motion->getMediaSettingData()) : nullptr;
    if (!setting)
        return;
    setting->extendMediaSettingrefresh();
    if (m_player)
        Player_RefreshKeyframes(m_player);
}

void QTLPlayManager::motionCopyData(QMotionBlockChunk* motion, QVariant& value)
{
    if (!motion || !holdsMediaInfo(motion->getVariant()))
        return;
    QBaseMediaInfo info = motion->getVariant().value<QBaseMediaInfo>();
    // Without a setting, the variant's stored info is written out as it is.
    if (auto* setting = static_cast<QVideoMotionSetting*>(motion->getMediaSettingData())) {
        if (QThirdEffectManager* effects = setting->thirdEffectManager())
            copyEffectParams(*effects, info.mMotionEffectParams);
        // Each side starts from a new default variable, so a failed read does not carry over the
        // other side's values.
        WM_MN::WMMotionVariable variable = startVariable();
        if (setting->GetMotionVariable(variable, false))
            info.setMotionInfo(variable, false);
        variable = startVariable();
        if (setting->GetMotionVariable(variable, true))
            info.setMotionInfo(variable, true);
    }
    value = QVariant::fromValue(info);
}

void QTLPlayManager::synchrKeyframeMediaInfo(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (!motion)
        return;
    // The frame rate is 25/1 if the settings leave the values unset. The motion manager and its
    // keyframing get the same rate.
    unsigned int num = 25, den = 1;
    settings->getSourceProjectFrameRate(num, den);
    motion->setSourceProjectFrameRate(num, den);
    motion->keyframingMotions()->setSourceProjectFrameRate(num, den);
}

void QTLPlayManager::setKeyframeEnable(QMediaBlockChunk* block, bool enable)
{
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (!motion)
        return;
    motion->keyframingMotions()->setKeyframeEnable(enable);
    // The layer is redrawn so the change shows without waiting for a timeline edit.
    refreshWatermarkInfo(block);
}

void QTLPlayManager::refreshBlockMotionData(QMediaBlockChunk* block)
{
    QTLMotionController* motions = block ? block->getMotionController() : nullptr;
    if (!motions || !motions->isSupportMotion())
        return;
    for (int i = 0; i < motions->count(); ++i) {
        QMotionBlockChunk* motion = motions->indexAt(i);
        // Only motions without a setting are added, so refreshing a block again makes no
        // duplicates.
        if (motion && !motion->getMediaSettingData())
            addedMotion(motion);
    }
}

void QTLPlayManager::keyframeMultiDataChanged(QMediaBlockChunk* block) { refreshKeyframeMultiData(block); }
void QTLPlayManager::refreshKeyframeData(QMediaBlockChunk* block) { refreshKeyframeMultiData(block); }

void QTLPlayManager::refreshKeyframeMultiData(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    QKeyframingMotions* keyframing = motion ? motion->keyframingMotions() : nullptr;
    QTLKeyframeController* keyframes = keyframing ? block->getKeyframeController() : nullptr;
    if (!keyframes || !keyframes->isSupportKeyframe() || !keyframes->keyframeNotes())
        return;
    std::vector<IBaseChunk*> sorted;
    // Keyframes are sorted by location. Chunks that are not keyframes are skipped.
    keyframes->getLocationSortList(sorted, true);
    QVector<KeyframingVariable> entries;
    entries.reserve(int(sorted.size()));
    for (IBaseChunk* chunk : sorted) {
        auto* keyframe = dynamic_cast<QKeyframeChunk*>(chunk);
        if (!keyframe)
            continue;
        KeyframingVariable entry;
        entry.time = keyframe->getKeyframeTime();
        // A keyframe the host gave no values to holds the neutral ones.
        if (QKeyframeInfo* info = QKeyframeDataController::getKeyframeDataInfo(keyframe))
            entry.info = *info;
        entries.append(entry);
    }
    // The new list replaces the previous one entirely.
    keyframing->setKeyframeInfoVector(entries);
    // With no keyframes left, the layer is redrawn. For a combined block, its direct sub-blocks
    // are redrawn too.
    if (entries.isEmpty()) {
        refreshCombinedWatermarkInfo(block);
        refreshWatermarkInfo(block);
    }
    if (m_player)
        Player_RefreshKeyframes(m_player);
}

// ---- Head and tail effects ----

namespace {

// Set on a head/tail effect once the user removes it. refreshSynchrHeadTail skips flagged effects.
const char* const kHeadTailDeleted = "HeadTail_Have_Deleted";

QHeadTailMediaSetting* headTailSettingOf(QEffectHeadTailChunk* effect)
{
    return effect ? static_cast<QHeadTailMediaSetting*>(effect->getMediaSettingData()) : nullptr;
}

void markHeadTailRefresh(QHeadTailMediaSetting* setting)
{
    // Flags the effect's third-party manager to refresh. Settings without one are left as they
    // are.
    if (QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr)
        effects->setIsRefresh(true);
}

} // namespace

void QTLPlayManager::addedHeadTailChunk(QEffectHeadTailChunk* effect)
{
    QMediaBlockChunk* block = parentBlockOf(effect);
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QMediaHeadTailEffectManager* manager = settings ? settings->headTailEffectManager() : nullptr;
    if (!manager || !holdsMediaInfo(effect->getVariant()))
        return;
    QBaseMediaInfo value = effect->getVariant().value<QBaseMediaInfo>();
    QHeadTailMediaSetting* setting = manager->addHeadTailEffect(value, effect->getIsHeadHeadTail());
    if (!setting)
        return;
    // The setting is stored before the block refresh. The refreshSynchrHeadTail inside that
    // refresh then sees it and does not add the effect again.
    effect->setMediaSettingData(setting);
    markHeadTailRefresh(setting);
    synchrHeadTailDuration(block);
    refreshBlockData(block);
}

void QTLPlayManager::removedHeadTailChunk(QEffectHeadTailChunk* effect)
{
    QMediaBlockChunk* block = parentBlockOf(effect);
    QBaseMediaSettings* settings = block && m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QMediaHeadTailEffectManager* manager = settings ? settings->headTailEffectManager() : nullptr;
    if (!manager || !effect->getMediaSettingData())
        return;
    manager->removeHeadTailEffect(effect->getIsHeadHeadTail());
    effect->setMediaSettingData(nullptr);
    // A refresh of the block must not bring back what the user removed.
    effect->setBoolValue(kHeadTailDeleted, true);
    // The remaining side gets the whole play duration less its own length.
    synchrHeadTailDuration(block);
    refreshBlockData(block);
}

void QTLPlayManager::changedHeadTailDuration(QEffectHeadTailChunk* effect)
{
    QMediaBlockChunk* block = parentBlockOf(effect);
    QHeadTailMediaSetting* setting = headTailSettingOf(effect);
    if (!block || !setting)
        return;
    // A changed length resets the effect's refresh flag, the durations and the layer.
    markHeadTailRefresh(setting);
    synchrHeadTailDuration(block);
    refreshBlockData(block);
}

void QTLPlayManager::headTailCopyData(QEffectHeadTailChunk* effect, QVariant& value)
{
    QHeadTailMediaSetting* setting = headTailSettingOf(effect);
    if (!setting || !holdsMediaInfo(effect->getVariant()))
        return;
    QBaseMediaInfo info = effect->getVariant().value<QBaseMediaInfo>();
    // Head/tail parameters go to mThirdEffectParams. Motions and transitions use
    // mMotionEffectParams.
    if (QThirdEffectManager* effects = setting->thirdEffectManager())
        copyEffectParams(*effects, info.mThirdEffectParams);
    value = QVariant::fromValue(info);
}

void QTLPlayManager::refreshSynchrHeadTail(QMediaBlockChunk* block)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    if (!effects)
        return;
    for (bool head : {true, false}) {
        QEffectHeadTailChunk* effect = effects->getHeadTail(head);
        // Effects already set up or removed by the user are left alone. The durations are synced
        // either way.
        if (effect && !effect->getMediaSettingData() && !effect->getBoolValue(kHeadTailDeleted))
            addedHeadTailChunk(effect);
    }
    synchrHeadTailDuration(block);
}

void QTLPlayManager::synchrHeadTailDuration(QMediaBlockChunk* block)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    QEffectHeadTailChunk* head = effects ? effects->getHeadTail(true) : nullptr;
    QEffectHeadTailChunk* tail = effects ? effects->getHeadTail(false) : nullptr;
    if (!head && !tail)
        return;
    const qint64 length = block->getPlayDuration();
    QHeadTailMediaSetting* headSetting = headTailSettingOf(head);
    QHeadTailMediaSetting* tailSetting = headTailSettingOf(tail);
    // Only sides that have a setting are subtracted. A 10s block with a 2s head and a 3s tail
    // leaves 5s, and each side is told its own length, the rest and the total.
    qint64 rest = length;
    if (headSetting)
        rest -= head->getEffectDuration();
    if (tailSetting)
        rest -= tail->getEffectDuration();
    if (headSetting)
        headSetting->setEffectDuration(head->getEffectDuration(), rest, length);
    if (tailSetting)
        tailSetting->setEffectDuration(tail->getEffectDuration(), rest, length);
}

void QTLPlayManager::refreshTextHeadTail(QEffectHeadTailChunk* effect)
{
    // A text head/tail change only needs its block refreshed.
    if (QMediaBlockChunk* block = parentBlockOf(effect))
        refreshBlockData(block);
}

// ---- Combined blocks ----

namespace {

bool isCombined(QMediaBlockChunk* block)
{
    return block && block->getMediaType() == BlockMediaCombined;
}

// The sub-tracks of a combined block, read through a combiner made for the occasion.
QList<QTrackItemChunk*> subTracksOf(QMediaBlockChunk* combined)
{
    QCombinerTrackManger combiner(nullptr);
    combiner.setCombinerMediaChunk(combined);
    return childTracks(combiner.currtTrackItems());
}

// Blocks are listed track by track in sub-track order. Blocks of nested combined blocks are not
// included.
QList<QMediaBlockChunk*> subBlocksOf(QMediaBlockChunk* combined)
{
    QList<QMediaBlockChunk*> blocks;
    for (QTrackItemChunk* track : subTracksOf(combined))
        blocks += trackBlocks(track);
    return blocks;
}

// Stores each main track's visibility before a combined edit hides it. combinedObjectToRestore
// reads it back.
const char* const kTrackVisibleOld = "TRACK_VISIBLE_OLD_VALUE";

} // namespace

void QTLPlayManager::refreshCombinerSubData(QMediaBlockChunk* block)
{
    // Sub-tracks are linked only once the combined block has its own watermark layer, which is
    // their anchor.
    if (!isCombined(block) || !block->getWatermarkObject())
        return;
    for (QTrackItemChunk* track : subTracksOf(block))
        refreshTrackData(track, block->getWatermarkObject(), block->getAudioBgObject());
}

void QTLPlayManager::refreshCombinerSubDataTest(QMediaBlockChunk* block)
{
    if (!isCombined(block) || !block->getWatermarkObject())
        return;
    // Refreshes the sub-blocks directly without relinking their tracks.
    for (QMediaBlockChunk* child : subBlocksOf(block))
        refreshBlockData(child);
}

void QTLPlayManager::refreshVisibleCombiner(QMediaBlockChunk* block, bool visible)
{
    // Recurses so combined blocks nested at any depth follow the visibility.
    if (!isCombined(block) || !m_player)
        return;
    for (QMediaBlockChunk* child : subBlocksOf(block)) {
        blockChunkVisibleChange(child, visible);
        refreshVisibleCombiner(child, visible);
    }
}

void QTLPlayManager::refreshMutedCombiner(QMediaBlockChunk* block, bool muted)
{
    if (!isCombined(block))
        return;
    // Goes through trackMutedChange, which recurses into nested combined blocks.
    for (QTrackItemChunk* track : subTracksOf(block))
        trackMutedChange(track, muted);
}

void QTLPlayManager::deletedCombinerChunk(QMediaBlockChunk* block)
{
    if (!isCombined(block))
        return;
    // The sub-tracks' layers go before the combined block's own layers are removed.
    for (QTrackItemChunk* track : subTracksOf(block))
        deletedTrack(track);
}

void QTLPlayManager::synchrKeyframeInfoForCombined(QMediaBlockChunk* block)
{
    QMediaBlockChunk* parent = block ? block->getCombinerParent() : nullptr;
    if (!isCombined(parent))
        return;
    // The parent's settings come from the chunk, and the child's from the delegate. The link is
    // made only when both have a motion manager.
    auto* parentSettings = static_cast<QBaseMediaSettings*>(parent->getMediaSettingData());
    QWatermarkMotionManager* parentMotion = parentSettings ? parentSettings->watermarkMotionMgr() : nullptr;
    QBaseMediaSettings* settings = m_mediaDelegate ? m_mediaDelegate->findSettingsForChunk(block) : nullptr;
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (parentMotion && motion)
        motion->keyframingMotions()->setCombinedParentKeyframing(parentMotion->keyframingMotions());
}

void QTLPlayManager::synchrCombinedKeyframeData(QMediaBlockChunk* block)
{
    if (!isCombined(block) || !m_mediaDelegate)
        return;
    // The same link as synchrKeyframeInfoForCombined, made from the parent side for each direct
    // sub-block.
    QBaseMediaSettings* settings = m_mediaDelegate->findSettingsForChunk(block);
    QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr;
    if (!motion)
        return;
    QKeyframingMotions* keyframes = motion->keyframingMotions();
    for (QMediaBlockChunk* child : subBlocksOf(block)) {
        QBaseMediaSettings* childSettings = m_mediaDelegate->findSettingsForChunk(child);
        if (QWatermarkMotionManager* childMotion = childSettings ? childSettings->watermarkMotionMgr() : nullptr)
            childMotion->keyframingMotions()->setCombinedParentKeyframing(keyframes);
    }
}

void QTLPlayManager::changeCombinerTextRefreshWH(QMediaBlockChunk* block)
{
    if (!isCombined(block) || !block->getWatermarkObject())
        return;
    // Only text sub-blocks with readable text info are marked for a new size. Other types are
    // skipped.
    for (QMediaBlockChunk* child : subBlocksOf(block)) {
        auto* settings = static_cast<QBaseMediaSettings*>(child->getMediaSettingData());
        QTextWatermarkInfo text;
        if (child->getMediaType() != BlockMediaText || !settings || !settings->getTextWatermarkInfo(text, false))
            continue;
        text.sizeDirty = true;
        settings->setTextWatermarkInfo(text, false);
    }
}

QMediaBlockChunk* QTLPlayManager::combinedMediaChunk() const
{
    // Read from m_timeline, like the offsets, and not from the combine timeline.
    QTrackManager* tracks = m_timeline ? m_timeline->trackManager(false) : nullptr;
    return tracks ? tracks->getCombinedMediaChunk() : nullptr;
}

void QTLPlayManager::setTrustPlayManagerData(QTLPlayManager* main)
{
    if (!main)
        return;
    // The first borrow releases this manager's own player and deletes its own presets. A later
    // borrow only forgets the previously borrowed handles.
    releasePlayer();
    if (!m_trusting && m_presetDelegate) {
        m_presetDelegate->deleteAll();
        m_presetDelegate->release();
        m_presetDelegate = nullptr;
    }
    m_trustedMainManager = main;
    m_trusting = true;
    const CanvasState borrowed = main->canvasState();
    // The main player, video track, anchors and delegates are shared, not copied, so the main
    // manager must outlive this one. The audio track is left null.
    m_player = main->m_player;
    {
        std::lock_guard<std::mutex> lock(m_canvasMutex);
        m_videoTrack = borrowed.videoTrack;
        m_audioTrack = nullptr;
    }
    m_frontWatermark = main->m_frontWatermark;
    m_frontAudio = main->m_frontAudio;
    m_backWatermark = main->m_backWatermark;
    m_backAudio = main->m_backAudio;
    m_mediaDelegate = main->m_mediaDelegate;
    m_presetDelegate = main->m_presetDelegate;
    // Layer counts, format, play type and file are taken from the main manager, so new layers
    // continue its numbering.
    synchrPlayManagerPlayInfo(main);
    emit emitPlayChange(m_player, 0);
}

void QTLPlayManager::synchrPlayManagerPlayInfo(QTLPlayManager* other)
{
    if (!other)
        return;
    // The other manager's quality factor is not copied. This manager's own factor is applied to
    // the copied format.
    m_watermarkCount = other->m_watermarkCount;
    m_audioCount = other->m_audioCount;
    m_format = other->m_format;
    transPlayMediaFormatInfo();
    m_playType = other->m_playType;
    m_playFile = other->m_playFile;
}

QTLPlayManager* QTLPlayManager::tristMainPlayManger() const { return m_trustedMainManager; }

void QTLPlayManager::combinedObjectToHide(int policy)
{
    // Only a borrowing manager hides main tracks. Changing the policy while tracks are hidden
    // restores them first. HideNone only records the policy.
    if (!m_trustedMainManager)
        return;
    if (policy != m_hidePolicy && m_combinedHidden)
        combinedObjectToRestore();
    m_hidePolicy = policy;
    if (policy == HideNone)
        return;
    QMediaBlockChunk* combined = nullptr;
    if (QRNTimeLineWgt* timeline = timelineWgt())
        if (QTrackManager* tracks = timeline->trackManager(false))
            combined = tracks->getCombinedMediaChunk();
    QTrackItemChunk* holder = combined ? trackOf(combined) : nullptr;
    // The reference is the ID of the track holding the edited block, or -1. With -1, no track ID
    // is at or below it, so HideTracksAbove hides every track.
    const int reference = holder ? holder->GetID() : -1;

    QRNTimeLineWgt* mainTimeline = m_trustedMainManager->timelineWgt();
    QTrackManager* mainTracks = mainTimeline ? mainTimeline->trackManager(false) : nullptr;
    startPlaySetting();
    for (QTrackItemChunk* track : childTracks(mainTracks ? mainTracks->trackChunks() : nullptr)) {
        // Visibility is saved for every main track, including kept ones and ones seen without a
        // player, so the restore covers all of them.
        track->setBoolValue(kTrackVisibleOld, track->trackIsVisible());
        if (policy == HideTracksAbove && track->GetID() <= reference)
            continue;
        if (!m_player)
            continue;
        for (QMediaBlockChunk* block : trackBlocks(track)) {
            blockChunkVisibleChange(block, false);
            refreshVisibleCombiner(block, false);
        }
    }
    // The edited block's own sub-blocks are shown, whatever their main track's state.
    refreshVisibleCombiner(combined, true);
    endPlaySetting();
    m_combinedHidden = true;
}

void QTLPlayManager::combinedObjectToRestore()
{
    if (!m_trustedMainManager)
        return;
    QRNTimeLineWgt* mainTimeline = m_trustedMainManager->timelineWgt();
    QTrackManager* mainTracks = mainTimeline ? mainTimeline->trackManager(false) : nullptr;
    startPlaySetting();
    for (QTrackItemChunk* track : childTracks(mainTracks ? mainTracks->trackChunks() : nullptr)) {
        if (!m_player)
            continue;
        // Each main track's blocks get the visibility saved at hide time, including tracks that
        // were never hidden. The policy is then reset to HideNone.
        const bool visible = track->getBoolValue(kTrackVisibleOld);
        for (QMediaBlockChunk* block : trackBlocks(track)) {
            blockChunkVisibleChange(block, visible);
            refreshVisibleCombiner(block, visible);
        }
    }
    endPlaySetting();
    m_combinedHidden = false;
    m_hidePolicy = HideNone;
}

bool QTLPlayManager::combinedObjectIsToHide() const { return m_combinedHidden; }
int QTLPlayManager::combinedHidePolicy() const { return m_hidePolicy; }

void QTLPlayManager::releaseCombinedMediaObject()
{
    qDebug() << "------------------releaseCombinedMediaObject--------------";
    QMediaBlockChunk* combined = combinedMediaChunk();
    // Only the sub-track layers of m_timeline's combined block go. deletedTrack clears their
    // pointers, so a later refresh rebuilds them.
    if (!combined)
        return;
    for (QTrackItemChunk* track : subTracksOf(combined))
        deletedTrack(track);
}

void QTLPlayManager::refreshWatermarkInfo(QMediaBlockChunk* block)
{
    if (!block)
        return;
    startPlaySetting();
    // Needs both a layer and a player. The bracket is opened even when there is nothing to redraw.
    if (void* layer = block->getWatermarkObject(); layer && m_player) {
        PlayerWatermark_Select(m_player, wm(layer));
        if (m_mediaDelegate)
            m_mediaDelegate->blockChunkWaterRefresh(block, m_player);
    }
    endPlaySetting();
}

void QTLPlayManager::refreshCombinedWatermarkInfo(QMediaBlockChunk* block)
{
    if (!block || block->getMediaType() != BlockMediaCombined)
        return;
    QCombinerTrackManger combiner(nullptr);
    combiner.setCombinerMediaChunk(block);
    // Redraws only the direct sub-blocks. Nested combined blocks below them are not visited.
    for (QTrackItemChunk* track : childTracks(combiner.currtTrackItems()))
        for (QMediaBlockChunk* sub : trackBlocks(track))
            refreshWatermarkInfo(sub);
}
