/*
 * Holds a value record for one output format: the constructor sets the defaults through reset, and
 * equality compares every field one by one.
 */
#include "media/analysis/QXBFormatInfo.h"

QXBFormatInfo::QXBFormatInfo()
{
    // Not through the virtual reset: a derived record resets its own part itself.
    QXBFormatInfo::reset();
}

QXBFormatInfo::~QXBFormatInfo() = default;

void QXBFormatInfo::reset()
{
    m_audioOnly = false;
    m_sameFormatAsSource = false;
    m_lossless = false;
    m_sameParamsAsSource = false;
    m_quality = 0;
    m_formatName.clear();
    m_suffix.clear();
    m_videoEncoder.clear();
    m_width = 0;
    m_height = 0;
    m_frameRateNum = 0;
    // The denominator starts at 1 so the reset rate reads as 0/1 rather than 0/0.
    m_frameRateDen = 1;
    m_videoBitrate = 0;
    m_audioEncoder.clear();
    m_channels = 0;
    m_sampleRate = 0;
    m_audioBitrate = 0;
    m_bitDepth = 0;
    // With no bits set, no parameter follows the source after a reset.
    m_autoFlags = 0;
    m_category.clear();
    m_mediaType.clear();
    m_encoderName.clear();
}

bool QXBFormatInfo::operator==(const QXBFormatInfo& other) const
{
    // The order differs from the declarations, but all 22 members are compared; a new field must
    // be added here too, or records that differ only in it compare equal.
    return m_audioOnly == other.m_audioOnly && m_lossless == other.m_lossless
        && m_sameFormatAsSource == other.m_sameFormatAsSource
        && m_sameParamsAsSource == other.m_sameParamsAsSource && m_quality == other.m_quality
        && m_formatName == other.m_formatName && m_suffix == other.m_suffix
        && m_videoEncoder == other.m_videoEncoder && m_width == other.m_width
        && m_height == other.m_height && m_frameRateNum == other.m_frameRateNum
        && m_frameRateDen == other.m_frameRateDen && m_videoBitrate == other.m_videoBitrate
        && m_audioEncoder == other.m_audioEncoder && m_channels == other.m_channels
        && m_sampleRate == other.m_sampleRate && m_audioBitrate == other.m_audioBitrate
        && m_autoFlags == other.m_autoFlags && m_bitDepth == other.m_bitDepth
        && m_category == other.m_category && m_mediaType == other.m_mediaType
        && m_encoderName == other.m_encoderName;
}

bool QXBFormatInfo::operator!=(const QXBFormatInfo& other) const
{
    // Defined through == so the two can never disagree.
    return !(*this == other);
}

void QXBFormatInfo::PrintValueText() const {}
