#pragma once

#include "media/records/QVBaseEffectParam.h"
#include "media/records/QVEImageWatermarkInfo.h"

// An effect layer: a picture over the whole frame and its own colour and filter.
class QVEBaseFilterEffect
{
public:
    QVEBaseFilterEffect();
    virtual ~QVEBaseFilterEffect();

    void reset();
    bool operator==(const QVEBaseFilterEffect& other) const;
    bool operator!=(const QVEBaseFilterEffect& other) const;

    QVEImageWatermarkInfo m_overlayImage;
    QVBaseEffectParam m_layerParam;
};
