#pragma once

#include "playback/media/QStdTextSetting.h"

// The settings of text drawn with a picture behind it (media type 9). The picture's image
// layer is internal: it is not offered to callers.
class QTLImageTextSetting : public QStdTextSetting
{
public:
    QTLImageTextSetting() : QStdTextSetting(9) {}

    bool getImageWatermarkInfo(QImageWatermarkInfo&, bool) override { return false; }
    int mediaSupperData() override { return ImageLayer | TextLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
    bool isSupperWMMotionMgr() override { return false; }
};
