/*
 * Text watermark record. reset() sets the defaults. Equality compares all twenty fields, unlike
 * the picture record, which leaves its measured size out.
 */
#include "media/records/QVETextWatermarkInfo.h"

QVETextWatermarkInfo::QVETextWatermarkInfo()
{
    reset();
}

QVETextWatermarkInfo::~QVETextWatermarkInfo() = default;

void QVETextWatermarkInfo::reset()
{
    m_text.clear();
    m_opacity = 100;
    // 0xAARRGGBB: fully opaque white text.
    m_textColor = 0xFFFFFFFFu;
    m_fontFamily.clear();
    m_fontSize = 18;
    m_bold = false;
    m_italic = false;
    m_underline = false;
    m_strikeOut = false;
    // Opaque black outline, but with size 0 none is drawn.
    m_outlineColor = 0xFF000000u;
    m_outlineSize = 0;
    m_posX = 0;
    m_posY = 0;
    // 100 percent on each axis: unscaled.
    m_scaleX = 100;
    m_scaleY = 100;
    m_angle = 0;
    m_alignment = 0;
    // A reset record has an empty box that is not flagged as stale.
    m_sizeStale = false;
    m_boxWidth = 0;
    m_boxHeight = 0;
}

bool QVETextWatermarkInfo::operator==(const QVETextWatermarkInfo& other) const
{
    // The stale flag and box size are compared too, so setting or clearing m_sizeStale alone makes
    // the records unequal.
    return m_text == other.m_text && m_opacity == other.m_opacity
        && m_textColor == other.m_textColor && m_fontFamily == other.m_fontFamily
        && m_fontSize == other.m_fontSize && m_bold == other.m_bold && m_italic == other.m_italic
        && m_underline == other.m_underline && m_strikeOut == other.m_strikeOut
        && m_outlineColor == other.m_outlineColor && m_outlineSize == other.m_outlineSize
        && m_posX == other.m_posX && m_posY == other.m_posY && m_scaleX == other.m_scaleX
        && m_scaleY == other.m_scaleY && m_angle == other.m_angle
        && m_alignment == other.m_alignment && m_sizeStale == other.m_sizeStale
        && m_boxWidth == other.m_boxWidth && m_boxHeight == other.m_boxHeight;
}

bool QVETextWatermarkInfo::operator!=(const QVETextWatermarkInfo& other) const
{
    return !(*this == other);
}
