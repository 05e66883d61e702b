#pragma once

#include "playback/media/QTLImageSetting.h"

// The settings of a tool layer (media type 13): an image layer without a picture of its own
// that recolours, mosaics, blurs, sharpens, filters or magnifies the region of the
// composition under its rectangle. It has no motion manager.
class QToolMediaSetting : public QTLImageSetting
{
public:
    QToolMediaSetting() : QTLImageSetting(13) {}
    ~QToolMediaSetting() override;

    int mediaSupperData() override { return 17; }
    QWatermarkMotionManager* watermarkMotionMgr() override { return nullptr; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override { return waterMarkRefresh(layer); }
    bool waterMarkRefresh(void* layer) override { return QTLImageSetting::waterMarkRefresh(layer); }
    bool refreshImageWatermarkSet(void* layer) override;
    void creatWMMotionMgr() override {}

    void* getVideoFilterParam() const { return m_filterBuffer; }

private:
    void* m_filterBuffer = nullptr;
};
