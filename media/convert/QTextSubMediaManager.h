/*
 * Keeps a conversion's text overlays as QTextWatermarkSettings records: addMedia creates one,
 * textWatermark finds one by index, and refreshMediaConfig writes one into output parameters.
 */
#pragma once

#include "media/convert/QBaseSubMediaManager.h"
#include "media/convert/QTextWatermarkSettings.h"

// Text overlays of a conversion.
class QTextSubMediaManager : public QBaseSubMediaManager
{
public:
    QTextSubMediaManager();

    RN_MEDIA_COM::QSubMediaSetting* addMedia() override;
    void refreshMediaConfig(void* param, RN_MEDIA_COM::QSubMediaSetting* setting) override;
    RN_MEDIA_COM::QTextWatermarkSettings* textWatermark(int index);

protected:
    ~QTextSubMediaManager() override;
};
