/*
 * Resets and compares the colour and filter values, and converts the user's percentages into the
 * codec library's scale.
 */
#include "media/records/QVBaseEffectParam.h"

namespace {

// For example, -100 gives 0, -40 gives 60, 0 gives 100, 50 gives 250 and 100 gives 400.
int libraryValue(int percent)
{
    return percent < 0 ? percent + 100 : 3 * percent + 100;
}

} // namespace

QVBaseEffectParam::QVBaseEffectParam()
{
    // The plain int and double members have no initialisers, so reset is their only source of
    // defined values.
    reset();
}

QVBaseEffectParam::~QVBaseEffectParam() = default;

void QVBaseEffectParam::reset()
{
    // All zeros map to library values of 100 for brightness, saturation and contrast and to 0
    // degrees of hue.
    m_brightness = 0;
    m_saturation = 0;
    m_contrast = 0;
    m_hue = 0;
    m_lumaOffset = 0;
    m_colorBalance1 = 0;
    m_colorBalance2 = 0;
    m_reserved1 = 0;
    m_reserved2 = 0;
    m_reserved3 = 0;
    m_filterName.clear();
    m_filterStrength = 0;
}

bool QVBaseEffectParam::operator==(const QVBaseEffectParam& other) const
{
    // The doubles m_hue and m_filterStrength are compared exactly, so values reached by different
    // arithmetic may differ.
    return m_brightness == other.m_brightness && m_saturation == other.m_saturation
        && m_contrast == other.m_contrast && m_hue == other.m_hue
        && m_lumaOffset == other.m_lumaOffset && m_colorBalance1 == other.m_colorBalance1
        && m_colorBalance2 == other.m_colorBalance2 && m_reserved1 == other.m_reserved1
        && m_reserved2 == other.m_reserved2 && m_reserved3 == other.m_reserved3
        && m_filterName == other.m_filterName && m_filterStrength == other.m_filterStrength;
}

bool QVBaseEffectParam::operator!=(const QVBaseEffectParam& other) const
{
    return !(*this == other);
}

int QVBaseEffectParam::brightnessValue() const
{
    return libraryValue(m_brightness);
}

int QVBaseEffectParam::saturationValue() const
{
    return libraryValue(m_saturation);
}

int QVBaseEffectParam::contrastValue() const
{
    return libraryValue(m_contrast);
}

int QVBaseEffectParam::hueValue() const
{
    // For example, 50 gives 90 degrees, and -33.3 gives -59.94, truncated to -59.
    return int(m_hue * 180 / 100);
}
