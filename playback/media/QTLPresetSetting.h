#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of a preset block placed before or after the main media: an image preset
// (image and text layers) or an audio preset (audio layer).
class QTLPresetSetting : public QBaseMediaSettings
{
public:
    QTLPresetSetting() : QBaseMediaSettings(0) {}

    int mediaSupperData() override { return isImageWaterMark ? ImageLayer | TextLayer : AudioLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
    bool audioBgInit(void* layer) override;
    bool audioBgRefresh(void* layer) override;

    void setIsImageWaterMarkSetting(bool image) { isImageWaterMark = image; }
    bool getIsImageWaterMarkSetting() const { return isImageWaterMark; }

private:
    bool isImageWaterMark = true;
};
