/*
 * Default placement and equality for a watermark item. reset gives full opacity, no rotation, 100
 * percent scales, the top-left corner, no alignment, no tiling, 20-pixel tile spacing and zero
 * sizes. Equality skips m_relWidth and m_relHeight, which the painter writes after each paint, so
 * a change to them alone never counts as an edit.
 */
#include "media/setting/QVETransformInfo.h"

QVETransformInfo::QVETransformInfo()
{
    reset();
}

QVETransformInfo::~QVETransformInfo() = default;

void QVETransformInfo::reset()
{
    m_opacity = 100;
    m_rotation = 0;
    m_scaleX = 100.0;
    m_scaleY = 100.0;
    m_posX = 0;
    m_posY = 0;
    m_relWidth = 0;
    m_relHeight = 0;
    m_align = 0;
    m_tiled = false;
    m_tileSpacing = 20;
    m_tileOffset = 0;
    m_sourceWidth = 0;
    m_sourceHeight = 0;
}

bool QVETransformInfo::operator==(const QVETransformInfo& other) const
{
    return m_opacity == other.m_opacity && m_rotation == other.m_rotation && m_scaleX == other.m_scaleX
        && m_scaleY == other.m_scaleY && m_posX == other.m_posX && m_posY == other.m_posY
        && m_align == other.m_align && m_tiled == other.m_tiled && m_tileSpacing == other.m_tileSpacing
        && m_tileOffset == other.m_tileOffset && m_sourceWidth == other.m_sourceWidth
        && m_sourceHeight == other.m_sourceHeight;
}

bool QVETransformInfo::operator!=(const QVETransformInfo& other) const
{
    return !(*this == other);
}
