/*
 * Record of a text the system paints: the text and its style, a vertical flag and the tiling.
 * reset() and equality go to all three.
 */
#include "media/records/QVETextImgDataWatermarkInfo.h"

QVETextImgDataWatermarkInfo::QVETextImgDataWatermarkInfo()
{
    reset();
}

QVETextImgDataWatermarkInfo::~QVETextImgDataWatermarkInfo() = default;

void QVETextImgDataWatermarkInfo::reset()
{
    m_textInfo.reset();
    // Horizontal by default; when set, the text is painted one character per line.
    m_vertical = false;
    m_tiledInfo.reset();
}

bool QVETextImgDataWatermarkInfo::operator==(const QVETextImgDataWatermarkInfo& other) const
{
    // The text part's equality includes its stale flag and box size, so a re-measured box counts
    // as a change here too.
    return m_textInfo == other.m_textInfo && m_vertical == other.m_vertical
        && m_tiledInfo == other.m_tiledInfo;
}

bool QVETextImgDataWatermarkInfo::operator!=(const QVETextImgDataWatermarkInfo& other) const
{
    return !(*this == other);
}
