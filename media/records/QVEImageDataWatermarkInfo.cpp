/*
 * Record of a picture the system paints: the picture's placement and its tiling. reset() and
 * equality go to both parts.
 */
#include "media/records/QVEImageDataWatermarkInfo.h"

QVEImageDataWatermarkInfo::QVEImageDataWatermarkInfo()
{
    reset();
}

QVEImageDataWatermarkInfo::~QVEImageDataWatermarkInfo() = default;

void QVEImageDataWatermarkInfo::reset()
{
    m_imageInfo.reset();
    m_tiledInfo.reset();
}

bool QVEImageDataWatermarkInfo::operator==(const QVEImageDataWatermarkInfo& other) const
{
    // Equality uses the picture's own ==, which leaves out the measured natural size.
    return m_imageInfo == other.m_imageInfo && m_tiledInfo == other.m_tiledInfo;
}

bool QVEImageDataWatermarkInfo::operator!=(const QVEImageDataWatermarkInfo& other) const
{
    return !(*this == other);
}
