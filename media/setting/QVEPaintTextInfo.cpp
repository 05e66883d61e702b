/*
 * Defaults and equality for a text watermark description. reset gives empty text in a 17-pixel
 * font, horizontal layout, opaque white and default placement. Equality compares every field, with
 * placement compared by its own rule, which skips painted size.
 */
#include "media/setting/QVEPaintTextInfo.h"

QVEPaintTextInfo::QVEPaintTextInfo()
{
    reset();
}

QVEPaintTextInfo::~QVEPaintTextInfo() = default;

void QVEPaintTextInfo::reset()
{
    m_text.clear();
    // Not on every desktop: the font matching of the system picks the nearest font.
    m_font = QFont(QStringLiteral("Arial Unicode MS"));
    m_font.setPixelSize(17);
    m_vertical = false;
    m_color = QColor(255, 255, 255, 255);
    m_transform.reset();
}

bool QVEPaintTextInfo::operator==(const QVEPaintTextInfo& other) const
{
    return m_text == other.m_text && m_font == other.m_font && m_vertical == other.m_vertical
        && m_color == other.m_color && m_transform == other.m_transform;
}

bool QVEPaintTextInfo::operator!=(const QVEPaintTextInfo& other) const
{
    return !(*this == other);
}
