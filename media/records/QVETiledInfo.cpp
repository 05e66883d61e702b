/*
 * Tiling record for a painted watermark: off by default, with 20 pixels of spacing and no row
 * shift. Equality compares all three fields.
 */
#include "media/records/QVETiledInfo.h"

QVETiledInfo::QVETiledInfo()
{
    reset();
}

QVETiledInfo::~QVETiledInfo() = default;

void QVETiledInfo::reset()
{
    // Not tiled: a single watermark, so spacing and stagger have no effect until m_tiled is set.
    m_tiled = false;
    m_spacing = 20;
    m_stagger = 0;
}

bool QVETiledInfo::operator==(const QVETiledInfo& other) const
{
    return m_tiled == other.m_tiled && m_spacing == other.m_spacing && m_stagger == other.m_stagger;
}

bool QVETiledInfo::operator!=(const QVETiledInfo& other) const
{
    return !(*this == other);
}
