/*
 * Effect record: colour parameters, one effect index and one filter effect. The constructor runs
 * reset(), and equality compares all three parts.
 */
#include "media/records/QVEEffectInfo.h"

#include <algorithm>

QVEEffectInfo::QVEEffectInfo()
{
    reset();
}

QVEEffectInfo::~QVEEffectInfo() = default;

void QVEEffectInfo::reset()
{
    m_colorParam.reset();
    // -1 is the reset value: no effect chosen.
    m_effectIndex = -1;
    m_filterEffect.reset();
}

bool QVEEffectInfo::operator==(const QVEEffectInfo& other) const
{
    return m_colorParam == other.m_colorParam && m_effectIndex == other.m_effectIndex
        && m_filterEffect == other.m_filterEffect;
}

bool QVEEffectInfo::operator!=(const QVEEffectInfo& other) const
{
    return !(*this == other);
}

int QVEEffectInfo::brightnessConvertToOffsety(unsigned int value)
{
    // The unsigned subtraction wraps below 100, and the cast back to int gives the negative
    // offset. Example: 50 gives b = -50 and -50 * 255 / 100 = -127. 250 gives 150 * 255 / 300 =
    // 127. 400 or more clamps to 255, and 0 gives -255.
    const int b = int(value - 100u);
    if (b < 0)
        return std::max(b, -100) * 255 / 100;
    return std::min(b, 300) * 255 / 300;
}
