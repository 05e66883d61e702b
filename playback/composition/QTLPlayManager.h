#pragma once

#include "platform/codec/Codrava.h"
#include "media/player/QMediaFormatInfo.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <mutex>

class QBaseMediaInfo;
class QEffectBlockChunk;
class QMotionBlockChunk;
class QEffectHeadTailChunk;
class QMediaBlockChunk;
class QMouseEvent;
class QPresetMediaDelegate;
class QRNTimeLineWgt;
class QTLMediaRefreshCreator;
class QTrackItemChunk;
class QTrackMediaDelegate;
class QTransitionBlockChunk;
class QTransitionBridgeChunk;
class QWatermarkMotionManager;

// The codec library's callbacks with a play manager as context, on the library's threads.
// Refills both canvas tracks from a time; answers 2.
int compositionCanvasSeekCallback(void* context, int64_t time);
// 1 when the block behind the layer took the frame, 0 when the layer is drawn as it is. The
// context (the play manager, or null for a conversion) is not needed.
int compositionLayerFrameCallback(void* context, void* layerState, int index, void* frame);

// Binds one timeline widget to one player of the codec library: none (the cutter), a
// single-file player or a composition of layers that mirrors the timeline's tracks and blocks.
// GUI thread only, but for what the canvas seek callback reads, which a lock guards.
class QTLPlayManager : public QObject
{
    Q_OBJECT

public:
    enum playType { NoPlayer = 0, SingleFilePlay = 1, CompositionPlay = 2, SettingsOnly = 3 };
    // Which tracks of the main timeline hide while a combined block is edited on a borrowing
    // manager: none, those above the combined block's track, or (any other value) all.
    enum trackHidePolicy { HideNone = 0, HideTracksAbove = 1, HideAllTracks = 2 };

    QTLPlayManager(QRNTimeLineWgt* timeline, QObject* parent = nullptr);
    ~QTLPlayManager() override;

    void setTimelineWgt(QRNTimeLineWgt* timeline);
    void setCombineTimelineWgt(QRNTimeLineWgt* timeline);
    QRNTimeLineWgt* timelineWgt() const;
    void setMediaDelegate(QTrackMediaDelegate* delegate);
    QTrackMediaDelegate* mediaDelegate() const;
    QPresetMediaDelegate* presetMediaDelegate() const;
    QTLMediaRefreshCreator* mediaRefreshCreator() const;
    void setAudioPlayerWaveEnable(bool enable);

    void setPlayType(int type, bool emitChange);
    int getPlayType() const;
    bool openPlayFile(const QString& path, bool emitChange);
    QString getPlayFile() const;
    void InitPlay();
    void releasePlayer();
    void recreateRefresh();
    void reloadRefrsh();
    bool openOusetPlayer(void* player, bool emitChange);
    void* playObject() const;

    void setMediaFormatInfo(const QMediaFormatInfo& info);
    QMediaFormatInfo getMediaFormatInfo();
    QMediaFormatInfo getMediaFormatQualityInfo() const;
    void transPlayMediaFormatInfo();
    void setPlayQuality(int quality);
    int getPlayQuality() const;

    qint64 currtPlayTime() const;
    void setCurrtTLControlTime(qint64 time);
    void setCurrtPlayTime(qint64 time);
    qint64 getOffsetStartTime() const;
    qint64 getOffsetDuration() const;
    qint64 playDuration() const;
    void initVideoTrack(qint64 time);
    void initAudioTrack(qint64 time);

    void startPlaySetting();
    void endPlaySetting();
    int updateDepth() const;
    void printWaterObject() const;

    // Layer mirroring.
    void resetWatermarkTag();
    void* frontWObject() const;
    void* frontAObject() const;
    void resetMediaData(QTrackItemChunk* root);
    void reloadWaterMarkOject();
    void reloadPresetWaterMarkOject();
    // Preset blocks played before (front) or after the timeline; the preset delegate owns them.
    QMediaBlockChunk* addWaterMarkObject(const QBaseMediaInfo& value, bool front);
    void refreshWaterMarkObject(QMediaBlockChunk* preset);
    // Takes a preset block out of its list, unlinks its layers and deletes it; a block that is
    // not one of this manager's presets is left alone.
    void removeWaterMarkObject(QMediaBlockChunk* preset);
    void blockChunkVisibleChange(QMediaBlockChunk* block, bool visible);
    void blockChunkMutedChange(QMediaBlockChunk* block, bool muted);
    // Where a looped or trimmed layer's media starts, and how long it plays before looping.
    void refreshSplitTimeData(QMediaBlockChunk* block);
    // The layers' speed curve from the block's speed sections, or its freeze frame.
    void refreshSpeedMultiData(QMediaBlockChunk* block);
    // Every bridge's transitions again, as after a reload.
    void reloadTranstionOject();
    // The block's layer values pushed again from its settings.
    void refreshWatermarkInfo(QMediaBlockChunk* block);
    // The same for every block inside a combined block.
    void refreshCombinedWatermarkInfo(QMediaBlockChunk* block);

    // What the seek callback works from, read under the canvas lock.
    struct CanvasState
    {
        QMediaFormatInfo quality;
        qint64 playDuration = 0;
        CodecTrack videoTrack = nullptr;
        CodecTrack audioTrack = nullptr;
    };
    CanvasState canvasState() const;

    // Combined blocks: their sub-tracks' layers follow the block's own, at any depth.
    void refreshCombinerSubData(QMediaBlockChunk* block);
    void refreshCombinerSubDataTest(QMediaBlockChunk* block);
    void refreshVisibleCombiner(QMediaBlockChunk* block, bool visible);
    void refreshMutedCombiner(QMediaBlockChunk* block, bool muted);
    void deletedCombinerChunk(QMediaBlockChunk* block);
    void synchrCombinedKeyframeData(QMediaBlockChunk* block);
    void synchrKeyframeInfoForCombined(QMediaBlockChunk* block);
    // Has every text sub-block measure its box again at the next push.
    static void changeCombinerTextRefreshWH(QMediaBlockChunk* block);
    QMediaBlockChunk* combinedMediaChunk() const;

    // Trust mode: this manager plays on the main manager's player and video canvas track,
    // which it never releases; it owns no audio canvas track. Entered once, for good.
    void setTrustPlayManagerData(QTLPlayManager* main);
    // Takes over the other manager's layer counts, format, play type and file.
    void synchrPlayManagerPlayInfo(QTLPlayManager* other);
    QTLPlayManager* tristMainPlayManger() const;
    // Hides the main timeline's tracks by the policy while this manager's timeline edits a
    // combined block; each track keeps its visibility before in "TRACK_VISIBLE_OLD_VALUE".
    void combinedObjectToHide(int policy);
    void combinedObjectToRestore();
    bool combinedObjectIsToHide() const;
    int combinedHidePolicy() const;
    // Takes the layers of the edited combined block's sub-tracks out of the composition.
    void releaseCombinedMediaObject();

public slots:
    void reopenPlay();
    void printDebugLog(const QString& text);

    void playDurationChange(qlonglong duration);
    void combinedMediaChanged();
    void TLControlTimeChanged(qint64 time);
    void TLControlPressEvent(QMouseEvent* event);
    void TLControlReleseEvent(QMouseEvent* event);
    void trackOpeateChangeToPuase();

    void deleteAllTrack();
    void addedTrack(QTrackItemChunk* track, void* watermarkReference = nullptr, void* audioReference = nullptr);
    void refreshTrackData(QTrackItemChunk* track, void* watermarkReference = nullptr, void* audioReference = nullptr);
    void deletedTrack(QTrackItemChunk* track);
    void addedBlockChunk(QMediaBlockChunk* block);
    void refreshBlockData(QMediaBlockChunk* block);
    void deletedBlockChunk(QMediaBlockChunk* block, bool released);
    void blockOperatedChange(QMediaBlockChunk* block, int operation);
    void trackVisibleChange(QTrackItemChunk* track, bool visible);
    void trackLockedChange(QTrackItemChunk* track, bool locked);
    void trackMutedChange(QTrackItemChunk* track, bool muted);
    void blockChunkCopyData(QMediaBlockChunk* block, QVariant& value);
    void blockChunkCopyAudioData(QMediaBlockChunk* block, QVariant& value);
    void speedRateMultiChanged(QMediaBlockChunk* block);
    void keyframeMultiDataChanged(QMediaBlockChunk* block);

    void addedBridge(QTransitionBridgeChunk* bridge);
    void deletedBridge(QTransitionBridgeChunk* bridge);
    void addedTransition(QTransitionBlockChunk* transition);
    void deletedTransition(QTransitionBlockChunk* transition);
    void changedBridgeDurtion(QTransitionBridgeChunk* bridge);
    void changedTransDurtion(QTransitionBlockChunk* transition);
    void transitionBridgeCopyData(QTransitionBridgeChunk* bridge, QVariant& value);
    void addedMotion(QMotionBlockChunk* motion);
    void removedMotion(QMotionBlockChunk* motion);
    void motionCopyData(QMotionBlockChunk* motion, QVariant& value);
    void addedHeadTailChunk(QEffectHeadTailChunk* effect);
    void refreshSynchrHeadTail(QMediaBlockChunk* block);
    void synchrHeadTailDuration(QMediaBlockChunk* block);
    void refreshTextHeadTail(QEffectHeadTailChunk* effect);
    void removedHeadTailChunk(QEffectHeadTailChunk* effect);
    void changedHeadTailDuration(QEffectHeadTailChunk* effect);
    void headTailCopyData(QEffectHeadTailChunk* effect, QVariant& value);

    void refreshTransitionData(QTransitionBlockChunk* transition);
    void refreshTransitionBridgeData(QTransitionBridgeChunk* bridge);
    void correctBridgeMediaSort(QTransitionBridgeChunk* bridge);
    void correctMediaChunkTransSort(QMediaBlockChunk* block);
    void synchrBrotherSetting(QTransitionBridgeChunk* bridge);
    void refreshMotionBlockData(QEffectBlockChunk* motion);
    // Motions of the block that have no setting yet get one.
    void refreshBlockMotionData(QMediaBlockChunk* block);
    // The block's keyframes, in time order, become its keyframing motions' keyframes; a block
    // left without keyframes gets its layer's static values back.
    void refreshKeyframeData(QMediaBlockChunk* block);
    void refreshKeyframeMultiData(QMediaBlockChunk* block);
    void synchrKeyframeMediaInfo(QMediaBlockChunk* block);
    void setKeyframeEnable(QMediaBlockChunk* block, bool enable);
    // The block's times handed to its motion combiner and keyframes.
    void refreshMediaoMotionTime(QMediaBlockChunk* block);
    QWatermarkMotionManager* findMotonManager(void* layer);

signals:
    void emitPlayChange(void* player, qint64 time = 0);
    void emitTLControlTimeChange(qint64 time);
    void emitPlayDurationChange(qint64 duration);
    void emitOperatePause();
    void emitLoadPauseRefresh(bool loading);
    void emitMediaFormatInfoChange();
    void emitStartSeekPlay();
    void emitEndSeekPlay();
    void emitPlaySectionChange(qint64 start, qint64 duration);

private:
    void connectTimeline(QRNTimeLineWgt* timeline, bool connect);
    // Recreates the player of the stored type, as a rebuild does.
    void recreatePlayer();
    void* newWatermarkLayer();
    void* newAudioLayer();
    // Drops the block's settings object and its picture and sound layers.
    void unlinkBlockLayers(QMediaBlockChunk* block);
    void removeWatermarkLayer(void* layer);
    void removeAudioLayer(void* layer);
    void blockTimes(QMediaBlockChunk* block, qint64& start, qint64& duration) const;
    void setPlayDurationLocked(qint64 duration);

    CodecPlayer m_player = nullptr;
    CodecTrack m_videoTrack = nullptr;
    CodecTrack m_audioTrack = nullptr;
    QRNTimeLineWgt* m_timeline;
    QRNTimeLineWgt* m_combineTimeline = nullptr;
    int m_watermarkCount = 0;
    int m_audioCount = 0;
    qint64 m_playDuration = 0;
    QTrackMediaDelegate* m_mediaDelegate = nullptr;
    QPresetMediaDelegate* m_presetDelegate;
    int m_playType = NoPlayer;
    QString m_playFile;
    QMediaFormatInfo m_format;
    QMediaFormatInfo m_qualityFormat;
    int m_playQuality = 1;
    void* m_frontWatermark = nullptr;
    void* m_frontAudio = nullptr;
    void* m_backWatermark = nullptr;
    void* m_backAudio = nullptr;
    bool m_trusting = false;
    QTLPlayManager* m_trustedMainManager = nullptr;
    bool m_combinedHidden = false;
    int m_hidePolicy = HideNone;
    int m_updateDepth = 0;
    bool m_waveEnable = false;
    QTLMediaRefreshCreator* m_refreshCreator = nullptr;
    // Guards the quality format, the play duration and the canvas track handles against the
    // seek callback; never held across a library call, which may call back synchronously.
    mutable std::mutex m_canvasMutex;
};
