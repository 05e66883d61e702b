#pragma once

#include <QByteArray>

namespace RN_MEDIA_COM {

// Style of a burned-in or external subtitle.
struct QSubtitleSettings
{
    int m_alpha = 0;
    int m_pairValue1 = 100;
    int m_pairValue2 = 100;
    int m_timeValue = 0; // handed over times 1000
    QByteArray m_fontName; // UTF-8; a leading "@" is dropped
    int m_fontSize = 0;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
    int m_strikeout = 0;
    int m_styleValue1 = 0;
    int m_styleValue2 = 0;
    int m_styleValue3 = 0;
    int m_scaledValue1 = 0; // handed over divided by 1000
    int m_scaledValue2 = 0;
};

} // namespace RN_MEDIA_COM
