/*
 * Defaults and equality for a picture watermark description. reset empties the path, clears both
 * flips and resets the placement. Equality compares all four fields.
 */
#include "media/setting/QVEPaintImageInfo.h"

QVEPaintImageInfo::QVEPaintImageInfo()
{
    reset();
}

QVEPaintImageInfo::~QVEPaintImageInfo() = default;

void QVEPaintImageInfo::reset()
{
    m_imagePath.clear();
    m_flipHorizontal = false;
    m_flipVertical = false;
    m_transform.reset();
}

bool QVEPaintImageInfo::operator==(const QVEPaintImageInfo& other) const
{
    return m_imagePath == other.m_imagePath && m_flipHorizontal == other.m_flipHorizontal
        && m_flipVertical == other.m_flipVertical && m_transform == other.m_transform;
}

bool QVEPaintImageInfo::operator!=(const QVEPaintImageInfo& other) const
{
    return !(*this == other);
}
