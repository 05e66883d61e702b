/*
 * Holds one text overlay's style and placement. The default constructor fills it through reset.
 * Copying goes through the assignment operator, which copies the base kind and every field.
 */
#include "media/convert/QTextWatermarkSettings.h"

namespace RN_MEDIA_COM {

QTextWatermarkSettings::QTextWatermarkSettings()
    : QSubMediaSetting(TextWatermark)
{
    reset();
}

// The base is built with the other record's kind, then operator= copies all fields, the kind
// included.
QTextWatermarkSettings::QTextWatermarkSettings(const QTextWatermarkSettings& other)
    : QSubMediaSetting(other.m_kind)
{
    *this = other;
}

QTextWatermarkSettings::~QTextWatermarkSettings() = default;

QTextWatermarkSettings& QTextWatermarkSettings::operator=(const QTextWatermarkSettings& other)
{
    // Self-assignment returns at once.
    if (this == &other)
        return *this;
    // The base part copies only m_kind.
    QSubMediaSetting::operator=(other);
    m_text = other.m_text;
    m_alpha = other.m_alpha;
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_posX = other.m_posX;
    m_posY = other.m_posY;
    m_topmost = other.m_topmost;
    m_assType = other.m_assType;
    m_useAlign = other.m_useAlign;
    m_fontName = other.m_fontName;
    m_fontFile = other.m_fontFile;
    m_fontSize = other.m_fontSize;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_underline = other.m_underline;
    m_strikeout = other.m_strikeout;
    m_angle = other.m_angle;
    m_align = other.m_align;
    m_color = other.m_color;
    m_shadowColor = other.m_shadowColor;
    m_outlineColor = other.m_outlineColor;
    m_shadowOffset = other.m_shadowOffset;
    m_outlineSize = other.m_outlineSize;
    m_spacingH = other.m_spacingH;
    m_spacingV = other.m_spacingV;
    m_marginH = other.m_marginH;
    m_marginV = other.m_marginV;
    return *this;
}

// Defaults are alpha 255, scale 100 on both axes, position 0,0, topmost, font size 18 and m_color
// opaque white in ARGB. Shadow offset, outline size, spacing and margins are all 0. Alignment 17
// is stored but is only read when m_useAlign is set, and reset clears that flag.
void QTextWatermarkSettings::reset()
{
    m_text.clear();
    m_alpha = 255;
    m_scaleX = 100.0;
    m_scaleY = 100.0;
    m_posX = 0;
    m_posY = 0;
    m_topmost = true;
    m_assType = false;
    m_useAlign = false;
    m_fontName.clear();
    m_fontFile.clear();
    m_fontSize = 18;
    m_bold = false;
    m_italic = false;
    m_underline = false;
    m_strikeout = false;
    m_angle = 0;
    m_align = 17;
    m_color = 0xFFFFFFFFu;
    m_shadowColor = 0x80000000u;
    m_outlineColor = 0xFF000000u;
    m_shadowOffset = 0;
    m_outlineSize = 0;
    m_spacingH = 0;
    m_spacingV = 0;
    m_marginH = 0;
    m_marginV = 0;
}

} // namespace RN_MEDIA_COM
