#pragma once

namespace RN_MEDIA_COM {

// Colour values of the output picture, in the codec library's terms.
struct QVideoEffectSettings
{
    int m_effectValue = 100;
    int m_brightness = 0;
    int m_saturation = 100;
    int m_contrast = 100;
    int m_hue = 0;
};

} // namespace RN_MEDIA_COM
