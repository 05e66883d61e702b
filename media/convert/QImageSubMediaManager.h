/*
 * Declares the overlay manager whose records are image watermark settings.
 */
#pragma once

#include "media/convert/QBaseSubMediaManager.h"
#include "media/convert/QImageWatermarkSettings.h"

// Picture and video overlays of a conversion.
class QImageSubMediaManager : public QBaseSubMediaManager
{
public:
    QImageSubMediaManager();

    RN_MEDIA_COM::QSubMediaSetting* addMedia() override;
    void refreshMediaConfig(void* param, RN_MEDIA_COM::QSubMediaSetting* setting) override;
    // Null when the index is out of range.
    RN_MEDIA_COM::QImageWatermarkSettings* imageWatermark(int index);

protected:
    // Protected so the manager is deleted only through release.
    ~QImageSubMediaManager() override;
};
