#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of a video block (media type 1): an image layer, and an audio layer when the
// value's audio is on. In-memory media plays through a media-source player.
class QTLVideoSetting : public QBaseMediaSettings
{
public:
    QTLVideoSetting();

    bool getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault) override;
    int mediaSupperData() override { return ImageLayer | (hasAudio ? AudioLayer : 0); }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
    bool audioBgInit(void* layer) override;
    bool audioBgRefresh(void* layer) override;

    bool hasAudio = true;
};
