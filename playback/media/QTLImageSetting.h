#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of a picture block (media types 3 and 12): an image layer.
class QTLImageSetting : public QBaseMediaSettings
{
public:
    explicit QTLImageSetting(int mediaType) : QBaseMediaSettings(mediaType) {}

    int mediaSupperData() override { return ImageLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
};
