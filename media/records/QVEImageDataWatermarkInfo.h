#pragma once

#include "media/records/QVEImageWatermarkInfo.h"
#include "media/records/QVETiledInfo.h"

// A picture the system paints into a frame-sized picture.
class QVEImageDataWatermarkInfo
{
public:
    QVEImageDataWatermarkInfo();
    virtual ~QVEImageDataWatermarkInfo();

    void reset();
    bool operator==(const QVEImageDataWatermarkInfo& other) const;
    bool operator!=(const QVEImageDataWatermarkInfo& other) const;

    QVEImageWatermarkInfo m_imageInfo;
    QVETiledInfo m_tiledInfo;
};
