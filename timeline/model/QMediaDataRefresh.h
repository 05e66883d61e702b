#pragma once

#include "timeline/model/QBaseAudioRefreshObject.h"

#include <QObject>

class QBaseTrackDataRefreshObject;
class QMediaBlockChunk;
class QMediaRefreshObjectCreator;
class QRNTimeLineWgt;
class QTrackBlockDelegate;

// Creates a block's loaders through the host's factory when the block is added, and
// repaints the track view when their results arrive.
class QMediaDataRefresh : public QObject
{
    Q_OBJECT

public:
    explicit QMediaDataRefresh(QObject* parent = nullptr);
    ~QMediaDataRefresh() override;

    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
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
    QTrackBlockDelegate* blockDelegate();

    bool m_creatorOwned = false;
    QMediaRefreshObjectCreator* m_creator = nullptr;
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    QBaseAudioRefreshObject::AudioWavePolicy m_policy = QBaseAudioRefreshObject::WaveOutline;
};
