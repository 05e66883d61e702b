/*
 * Holds one colour per drawn state plus the colour last chosen; setAll, set and use each also
 * update that current colour.
 */
#include "widgets/controls/QRNStateTextColors.h"

void QRNStateTextColors::setAll(const QColor& color)
{
    for (QColor& c : m_colors)
        c = color;
    m_current = color;
}

void QRNStateTextColors::set(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled)
{
    m_colors[0] = normal;
    m_colors[1] = hover;
    m_colors[2] = pressed;
    m_colors[3] = disabled;
    m_current = normal;
}

// The caller keeps state within 0 to 3.
const QColor& QRNStateTextColors::use(int state)
{
    m_current = m_colors[state];
    return m_current;
}
