#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of a template block (media type 5): an image layer and an audio layer, both
// played from the value's media objects.
class QTLTemplateSetting : public QBaseMediaSettings
{
public:
    QTLTemplateSetting();

    int mediaSupperData() override { return ImageLayer | AudioLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
    bool audioBgInit(void* layer) override;
    bool audioBgRefresh(void* layer) override;
};
