#pragma once

#include "media/records/QVETextWatermarkInfo.h"
#include "media/records/QVETiledInfo.h"

// A text the system paints into a frame-sized picture.
class QVETextImgDataWatermarkInfo
{
public:
    QVETextImgDataWatermarkInfo();
    virtual ~QVETextImgDataWatermarkInfo();

    void reset();
    bool operator==(const QVETextImgDataWatermarkInfo& other) const;
    bool operator!=(const QVETextImgDataWatermarkInfo& other) const;

    QVETextWatermarkInfo m_textInfo;
    bool m_vertical; // one character per line
    QVETiledInfo m_tiledInfo;
};
