#pragma once

#include "timeline/model/QBaseAudioRefreshObject.h"

#include <QObject>

#include <functional>

class QBaseTrackDataRefreshObject;
class QMediaBlockChunk;
class QMediaRefreshObjectCreator;
class QRNTimeLineWgt;
class QTimelinePrivate;

// Creates a block's loaders through the host's factory when the block is added, and
// repaints the track view when their results arrive.
class QMediaDataRefresh : public QObject
{
    Q_OBJECT

public:
    // What the coordinator needs of the view showing the blocks, given by the timeline widget.
    // The whole-track loaders live in the view's block painter; without one they are not kept.
    struct ViewHooks
    {
        std::function<void()> repaint;
        std::function<bool()> hasBlockPainter;
        std::function<void(QBaseTrackDataRefreshObject*, bool owned)> setTrackLoader;
        std::function<QBaseTrackDataRefreshObject*()> trackLoader;
        std::function<void(QBaseAudioRefreshObject*, bool owned)> setTrackAudioLoader;
        std::function<QBaseAudioRefreshObject*()> trackAudioLoader;
        // Whether the painter draws the whole-track waveform now.
        std::function<bool()> refreshTrackAudio;
        std::function<QTimelinePrivate*()> timeInfo;
    };

    explicit QMediaDataRefresh(QObject* parent = nullptr);
    ~QMediaDataRefresh() override;

    // Unlinking the timeline drops the view hooks with it.
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    void setViewHooks(const ViewHooks& hooks);
    // An owned factory is deleted when replaced and with the coordinator.
    void setRefreshObjectCreator(QMediaRefreshObjectCreator* creator, bool owned);
    QMediaRefreshObjectCreator* refreshObjectCreator();
    void creatRefreshObject(QMediaBlockChunk* block);
    // Disconnects the block's loaders; they stay with the block.
    void removeRefreshObject(QMediaBlockChunk* block);
    void setAudioWavePolicy(QBaseAudioRefreshObject::AudioWavePolicy policy);
    QBaseAudioRefreshObject::AudioWavePolicy audioWavePolicy();
    // The whole-track loaders live in the block painter, which deletes an owned one.
    void setFixedTrackRefreshObject(QBaseTrackDataRefreshObject* loader, bool owned);
    QBaseTrackDataRefreshObject* getFixedTrackRefreshObject();
    void setFixedTrackAudioRefreshObject(QBaseAudioRefreshObject* loader, bool owned);
    QBaseAudioRefreshObject* getFixedTrackAudioRefreshObject();

public slots:
    void AudioDataFinishRefresh(QMediaBlockChunk* chunk);
    void ImageDataFinishRefresh(QMediaBlockChunk* chunk);
    void trackDataFinishRefresh();
    // Asks the whole-track waveform loader for the visible page.
    void refreshTrackData();

private:
    void repaintTrackView();
    bool hasBlockPainter();

    bool m_creatorOwned = false;
    QMediaRefreshObjectCreator* m_creator = nullptr;
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    ViewHooks m_view;
    QBaseAudioRefreshObject::AudioWavePolicy m_policy = QBaseAudioRefreshObject::WaveOutline;
};
