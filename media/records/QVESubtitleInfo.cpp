/*
 * Subtitle record: the stream list, the selected stream and the text and background style. reset()
 * sets the defaults and empties the list. Equality compares every field, including the whole
 * stream list.
 */
#include "media/records/QVESubtitleInfo.h"

QVESubtitleInfo::QVESubtitleInfo()
{
    reset();
}

QVESubtitleInfo::~QVESubtitleInfo() = default;

void QVESubtitleInfo::reset()
{
    // -1 together with an empty list means no subtitle is shown.
    m_selectedIndex = -1;
    m_items.clear();
    m_opacity = 100;
    m_textColor = 0xFFFFFFFFu;
    m_fontName.clear();
    m_fontSize = 18;
    m_bold = false;
    m_italic = false;
    m_underline = false;
    m_strikeOut = false;
    m_color = 0xFF000000u;
    m_offset = 0;
    m_backColor = 0;
    // A background opacity of 0 means m_color is the one handed on and m_backColor is unused.
    m_backOpacity = 0;
    m_alignment = 0;
    m_margin1 = 0;
    // Margins are doubles: 0 for the first and 0.05 for the second.
    m_margin2 = 0.05;
    m_subtitleValue = 0;
}

bool QVESubtitleInfo::operator==(const QVESubtitleInfo& other) const
{
    // The list comparison needs the same streams in the same order; it uses subltItemInfo's own
    // ==.
    return m_selectedIndex == other.m_selectedIndex && m_items == other.m_items
        && m_opacity == other.m_opacity && m_textColor == other.m_textColor
        && m_fontName == other.m_fontName && m_fontSize == other.m_fontSize
        && m_bold == other.m_bold && m_italic == other.m_italic
        && m_underline == other.m_underline && m_strikeOut == other.m_strikeOut
        && m_color == other.m_color && m_offset == other.m_offset
        && m_backColor == other.m_backColor && m_backOpacity == other.m_backOpacity
        && m_alignment == other.m_alignment && m_margin1 == other.m_margin1
        && m_margin2 == other.m_margin2 && m_subtitleValue == other.m_subtitleValue;
}

bool QVESubtitleInfo::operator!=(const QVESubtitleInfo& other) const
{
    return !(*this == other);
}
