/*
 * Declares the background-audio manager; items come from addMedia and are configured by
 * refreshMediaConfig.
 */
#pragma once

#include "media/convert/QAudioBackgroundSettings.h"
#include "media/convert/QBaseSubMediaManager.h"

// Background audio of a conversion.
class QAudioSubMediaManager : public QBaseSubMediaManager
{
public:
    QAudioSubMediaManager();

    RN_MEDIA_COM::QSubMediaSetting* addMedia() override;
    void refreshMediaConfig(void* param, RN_MEDIA_COM::QSubMediaSetting* setting) override;
    RN_MEDIA_COM::QAudioBackgroundSettings* audioBackgroundWatermark(int index);

protected:
    // Protected: outside code cannot delete it directly or create one on the stack.
    ~QAudioSubMediaManager() override;
};
