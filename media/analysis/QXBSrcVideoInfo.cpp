/*
 * Holds a QXBFormatInfo plus the source's own facts and a heap copy of the codec extradata, and
 * gives them value semantics. Copy and assignment copy every field and the extradata bytes,
 * equality compares them all, and reset clears the base and then the own part. The extradata
 * pointer and size are changed through ExtraDataBytes.
 */
#include "media/analysis/QXBSrcVideoInfo.h"

#include "media/records/ExtraDataBytes.h"

// Pointer and size start empty before resetOwnPart, whose freeExtradata must not see an
// uninitialized pointer.
QXBSrcVideoInfo::QXBSrcVideoInfo()
    : m_extradataSize(0)
    , m_extradata(nullptr)
{
    resetOwnPart();
}

// The extradata fields are emptied first because the assignment below hands them to setExtradata;
// the base part is copied here and again by the assignment.
QXBSrcVideoInfo::QXBSrcVideoInfo(const QXBSrcVideoInfo& other)
    : QXBFormatInfo(other)
    , m_extradataSize(0)
    , m_extradata(nullptr)
{
    *this = other;
}

QXBSrcVideoInfo& QXBSrcVideoInfo::operator=(const QXBSrcVideoInfo& other)
{
    if (this == &other)
        return *this;
    QXBFormatInfo::operator=(other);
    m_programName = other.m_programName;
    m_startTime = other.m_startTime;
    m_duration = other.m_duration;
    m_sourceValue1 = other.m_sourceValue1;
    m_sourceValue2 = other.m_sourceValue2;
    m_hasVideo = other.m_hasVideo;
    m_hasAudio = other.m_hasAudio;
    m_isDisc = other.m_isDisc;
    m_isCDTrack = other.m_isCDTrack;
    m_videoCodecId = other.m_videoCodecId;
    m_audioCodecId = other.m_audioCodecId;
    m_showFormat = other.m_showFormat;
    m_displayWidth = other.m_displayWidth;
    m_displayHeight = other.m_displayHeight;
    m_fileSize = other.m_fileSize;
    m_audioStreamCount = other.m_audioStreamCount;
    m_streamValue2 = other.m_streamValue2;
    m_streamValue1 = other.m_streamValue1;
    // Copies the bytes rather than sharing the pointer, so each object frees only its own buffer
    // in its destructor.
    setExtradata(other.m_extradata, other.m_extradataSize);
    return *this;
}

QXBSrcVideoInfo::~QXBSrcVideoInfo()
{
    freeExtradata();
}

void QXBSrcVideoInfo::reset()
{
    QXBFormatInfo::reset();
    resetOwnPart();
}

// Clears only this class's fields, so the constructor need not reset the base again.
void QXBSrcVideoInfo::resetOwnPart()
{
    m_programName.clear();
    m_startTime = 0;
    m_duration = 0;
    m_sourceValue1 = 0;
    m_sourceValue2 = 0;
    m_hasVideo = true;
    m_hasAudio = true;
    m_isDisc = false;
    m_isCDTrack = false;
    m_videoCodecId = 0;
    m_audioCodecId = 0;
    m_showFormat.clear();
    m_displayWidth = 0;
    m_displayHeight = 0;
    m_fileSize = 0;
    m_audioStreamCount = 0;
    m_streamValue2 = 0;
    m_streamValue1 = 0;
    freeExtradata();
}

void QXBSrcVideoInfo::freeExtradata()
{
    ExtraDataBytes::release(m_extradata, m_extradataSize);
}

void QXBSrcVideoInfo::setExtradata(const unsigned char* data, quint32 size)
{
    ExtraDataBytes::assign(m_extradata, m_extradataSize, data, size);
}

bool QXBSrcVideoInfo::operator==(const QXBSrcVideoInfo& other) const
{
    if (!QXBFormatInfo::operator==(other))
        return false;
    if (m_startTime != other.m_startTime || m_duration != other.m_duration
        || m_hasVideo != other.m_hasVideo || m_hasAudio != other.m_hasAudio
        || m_isDisc != other.m_isDisc || m_programName != other.m_programName
        || m_videoCodecId != other.m_videoCodecId || m_audioCodecId != other.m_audioCodecId
        || m_displayWidth != other.m_displayWidth || m_displayHeight != other.m_displayHeight
        || m_isCDTrack != other.m_isCDTrack || m_fileSize != other.m_fileSize
        || m_audioStreamCount != other.m_audioStreamCount || m_showFormat != other.m_showFormat
        || m_sourceValue1 != other.m_sourceValue1 || m_sourceValue2 != other.m_sourceValue2
        || m_streamValue2 != other.m_streamValue2 || m_streamValue1 != other.m_streamValue1)
        return false;
    // Extradata is passed as pointer and size to ExtraDataBytes::equal, so two separately
    // allocated copies can still compare equal.
    return ExtraDataBytes::equal(m_extradata, m_extradataSize, other.m_extradata,
                                 other.m_extradataSize);
}

bool QXBSrcVideoInfo::operator!=(const QXBSrcVideoInfo& other) const
{
    return !(*this == other);
}
