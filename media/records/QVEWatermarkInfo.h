#pragma once

#include "media/records/QVEImageDataWatermarkInfo.h"
#include "media/records/QVEImageWatermarkInfo.h"
#include "media/records/QVETextImgDataWatermarkInfo.h"
#include "media/records/QVETextWatermarkInfo.h"

// The four watermarks of one item, one of each kind: 1 picture, 2 text, 3 painted
// text, 4 painted picture.
class QVEWatermarkInfo
{
public:
    QVEWatermarkInfo();
    virtual ~QVEWatermarkInfo();

    void reset();
    bool operator==(const QVEWatermarkInfo& other) const;
    bool operator!=(const QVEWatermarkInfo& other) const;

    bool m_reservedFlag;
    QVEImageWatermarkInfo m_imageWatermark;
    QVETextWatermarkInfo m_textWatermark;
    QVETextImgDataWatermarkInfo m_textImageWatermark;
    QVEImageDataWatermarkInfo m_imageDataWatermark;
    bool m_textDataActive; // the workbench drags the painted text, else the painted picture
};
