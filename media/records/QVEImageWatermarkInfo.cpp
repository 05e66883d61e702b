/*
 * Picture watermark record. reset() sets the defaults. Equality covers the path, opacity,
 * placement, mirrors, angle, alignment and scales.
 */
#include "media/records/QVEImageWatermarkInfo.h"

QVEImageWatermarkInfo::QVEImageWatermarkInfo()
{
    reset();
}

QVEImageWatermarkInfo::~QVEImageWatermarkInfo() = default;

void QVEImageWatermarkInfo::reset()
{
    m_imagePath.clear();
    // Fully opaque, at the frame origin, with no width or height.
    m_opacity = 100;
    m_posX = 0;
    m_posY = 0;
    m_width = 0;
    m_height = 0;
    m_mirrorHorizontal = false;
    m_mirrorVertical = false;
    m_angle = 0;
    m_alignment = 0;
    // 100 percent on each axis: the picture at its natural size.
    m_scaleX = 100;
    m_scaleY = 100;
    // A reset record has no measured natural size, so whoever shows it must measure the picture
    // before using m_pictureWidth and m_pictureHeight.
    m_sizeInitialised = false;
    m_pictureWidth = 0;
    m_pictureHeight = 0;
}

bool QVEImageWatermarkInfo::operator==(const QVEImageWatermarkInfo& other) const
{
    // Two records that differ only in their measured size compare equal.
    return m_imagePath == other.m_imagePath && m_opacity == other.m_opacity
        && m_posX == other.m_posX && m_posY == other.m_posY && m_width == other.m_width
        && m_height == other.m_height && m_mirrorHorizontal == other.m_mirrorHorizontal
        && m_mirrorVertical == other.m_mirrorVertical && m_angle == other.m_angle
        && m_alignment == other.m_alignment && m_scaleX == other.m_scaleX
        && m_scaleY == other.m_scaleY;
}

bool QVEImageWatermarkInfo::operator!=(const QVEImageWatermarkInfo& other) const
{
    return !(*this == other);
}
