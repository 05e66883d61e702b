#pragma once

#include "timeline/model/QMediaRefreshObjectCreator.h"

class QTrackMediaDelegate;

// The host's strategy for the timeline's per-block workers: a waveform worker for every
// block with sound, a thumbnail worker for blocks with pictures.
class QTLMediaRefreshCreator : public QMediaRefreshObjectCreator
{
public:
    using VideoSupportTest = bool (*)(QMediaBlockChunk*);

    QTLMediaRefreshCreator() = default;
    ~QTLMediaRefreshCreator() override;

    void setMediaDelegate(QTrackMediaDelegate* delegate);
    QTrackMediaDelegate* mediaDelegate() const;
    // When set, only blocks it accepts get a thumbnail worker.
    void setSupportVideoRefreshCallback(VideoSupportTest test);

    // The caller owns what these return.
    QBaseAudioRefreshObject* createMediaRefreshObject(QMediaBlockChunk* block) override;
    QBaseVideoRefreshObject* createMediaVideoRefreshObject(QMediaBlockChunk* block) override;

private:
    QTrackMediaDelegate* m_mediaDelegate = nullptr;
    VideoSupportTest m_videoSupport = nullptr;
};
