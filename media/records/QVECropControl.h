#pragma once

#include "media/records/QVEMediaSettingObserver.h"

#include <QSize>

// The crop part of a media setting's current record, edited through its subject,
// with the pixel measures a crop editor needs.
class QVECropControl : public QVEMediaSettingObserver
{
public:
    explicit QVECropControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVECropControl() override;

    void resetDefault() override;
    virtual void setCropInfo(QVECropInfo& info);
    virtual QVECropInfo getCropInfo();
    // The setting's measures; 0 x 0 without a setting.
    virtual QSize getAspectResolution();
    virtual QSize getVideoCropSize();
    // A size measured on the frame video, in source pixels; 1 x 1 when it cannot be told.
    virtual QSize getSrcVideoMinSize(int w, int h);
    virtual QSize getSrcVideoSize();
    // Crop width (height) of n source pixels: the left (top) edge stays when the crop
    // shrinks, the right (bottom) edge when it grows, the whole picture past the edge.
    virtual void setVideoCropSizeW(int n);
    virtual void setVideoCropSizeH(int n);
    virtual void setSubjectFrameVideoFrame(QSize size);
};
