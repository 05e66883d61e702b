/*
 * Sets the four watermark records and both flags to their start values, and compares whole records
 * field by field. refreshWatermarkSetting uses that comparison against the last pushed copy to
 * skip sending watermarks the player already has.
 */
#include "media/records/QVEWatermarkInfo.h"

QVEWatermarkInfo::QVEWatermarkInfo()
{
    reset();
}

QVEWatermarkInfo::~QVEWatermarkInfo() = default;

void QVEWatermarkInfo::reset()
{
    m_reservedFlag = true;
    m_imageWatermark.reset();
    m_textWatermark.reset();
    m_textImageWatermark.reset();
    m_imageDataWatermark.reset();
    m_textDataActive = true;
}

bool QVEWatermarkInfo::operator==(const QVEWatermarkInfo& other) const
{
    return m_imageWatermark == other.m_imageWatermark && m_textWatermark == other.m_textWatermark
        && m_reservedFlag == other.m_reservedFlag
        && m_textImageWatermark == other.m_textImageWatermark
        && m_imageDataWatermark == other.m_imageDataWatermark
        && m_textDataActive == other.m_textDataActive;
}

bool QVEWatermarkInfo::operator!=(const QVEWatermarkInfo& other) const
{
    return !(*this == other);
}
