#pragma once

#include "media/records/QVBaseEffectParam.h"
#include "media/records/QVEBaseFilterEffect.h"

// The main video's colour and one effect layer.
class QVEEffectInfo
{
public:
    QVEEffectInfo();
    virtual ~QVEEffectInfo();

    void reset();
    bool operator==(const QVEEffectInfo& other) const;
    bool operator!=(const QVEEffectInfo& other) const;

    // A brightness value of the codec library (0 .. 400, 100 unchanged) as a luma
    // offset from -255 to 255.
    static int brightnessConvertToOffsety(unsigned int value);

    QVBaseEffectParam m_colorParam;
    int m_effectIndex;
    QVEBaseFilterEffect m_filterEffect;
};
