/*
 * Value record for the main video's crop, rotation, flips and aspect choice. The constructor runs
 * reset() for the defaults. Equality compares every one of the seventeen fields, so a record that
 * differs in any field, even only in the fixed rectangle while m_useFixedCrop is off, counts as
 * changed.
 */
#include "media/records/QVECropInfo.h"

QVECropInfo::QVECropInfo()
{
    reset();
}

QVECropInfo::~QVECropInfo() = default;

void QVECropInfo::reset()
{
    m_flipHorizontal = false;
    m_flipVertical = false;
    m_rotation = 0;
    m_aspectType = 0;
    m_fitMode = 0;
    m_aspectValue = 0x1601000;
    m_cropLeft = 0;
    m_cropTop = 0;
    // The default crop is the whole source picture: left and top 0, width and height 1 in
    // fractions of the source.
    m_cropWidth = 1;
    m_cropHeight = 1;
    m_useFixedCrop = false;
    // The fixed rectangle also starts as 0, 0, 1, 1, and m_useFixedCrop starts off.
    m_fixedLeft = 0;
    m_fixedTop = 0;
    m_fixedWidth = 1;
    m_fixedHeight = 1;
    m_fixedCropWidth = 0;
    m_fixedCropHeight = 0;
}

bool QVECropInfo::operator==(const QVECropInfo& other) const
{
    // Doubles are compared exactly, so a crop edge that moves by any amount makes the records
    // unequal.
    return m_flipHorizontal == other.m_flipHorizontal && m_flipVertical == other.m_flipVertical
        && m_rotation == other.m_rotation && m_aspectType == other.m_aspectType
        && m_fitMode == other.m_fitMode && m_cropLeft == other.m_cropLeft
        && m_cropTop == other.m_cropTop && m_cropWidth == other.m_cropWidth
        && m_cropHeight == other.m_cropHeight && m_aspectValue == other.m_aspectValue
        && m_useFixedCrop == other.m_useFixedCrop && m_fixedLeft == other.m_fixedLeft
        && m_fixedTop == other.m_fixedTop && m_fixedWidth == other.m_fixedWidth
        && m_fixedHeight == other.m_fixedHeight && m_fixedCropWidth == other.m_fixedCropWidth
        && m_fixedCropHeight == other.m_fixedCropHeight;
}

bool QVECropInfo::operator!=(const QVECropInfo& other) const
{
    return !(*this == other);
}
