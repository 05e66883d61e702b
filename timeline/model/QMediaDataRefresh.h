#pragma once

#include "timeline/model/QBaseAudioRefreshObject.h"

#include <QObject>

class QMediaBlockChunk;
class QMediaRefreshObjectCreator;
class QRNTimeLineWgt;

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

public slots:
    void AudioDataFinishRefresh(QMediaBlockChunk* chunk);
    void ImageDataFinishRefresh(QMediaBlockChunk* chunk);
    void trackDataFinishRefresh();

private:
    void repaintTrackView();

    bool m_creatorOwned = false;
    QMediaRefreshObjectCreator* m_creator = nullptr;
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    QBaseAudioRefreshObject::AudioWavePolicy m_policy = QBaseAudioRefreshObject::WaveOutline;
};
