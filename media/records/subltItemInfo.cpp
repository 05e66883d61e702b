/*
 * One subtitle stream with a heap copy of its codec extradata, kept through ExtraDataBytes. The
 * bytes are duplicated on copy and released by the destructor; reset leaves them in place.
 * Equality compares the bytes by content.
 */
#include "media/records/subltItemInfo.h"

#include "media/records/ExtraDataBytes.h"

subltItemInfo::subltItemInfo()
    : m_extraDataLength(0)
    , m_extraData(nullptr)
{
    // Pointer and length are set before reset, which does not touch them.
    reset();
}

// Starts with empty extradata, because assignment hands the current buffer to
// ExtraDataBytes::assign.
subltItemInfo::subltItemInfo(const subltItemInfo& other)
    : m_extraDataLength(0)
    , m_extraData(nullptr)
{
    *this = other;
}

subltItemInfo& subltItemInfo::operator=(const subltItemInfo& other)
{
    // Self-assignment returns at once, so the extradata is never assigned from itself.
    if (this == &other)
        return *this;
    m_index = other.m_index;
    m_external = other.m_external;
    m_name = other.m_name;
    m_filePath = other.m_filePath;
    m_codecTag = other.m_codecTag;
    m_inUse = other.m_inUse;
    setExtraData(other.m_extraData, other.m_extraDataLength);
    return *this;
}

subltItemInfo::~subltItemInfo()
{
    ExtraDataBytes::release(m_extraData, m_extraDataLength);
}

// The bytes stay: they come with the stream, not with the choices made about it.
void subltItemInfo::reset()
{
    m_index = -1;
    m_external = false;
    m_name.clear();
    m_filePath.clear();
    m_codecTag = 0;
    m_inUse = false;
}

void subltItemInfo::setExtraData(const unsigned char* data, quint32 length)
{
    ExtraDataBytes::assign(m_extraData, m_extraDataLength, data, length);
}

bool subltItemInfo::operator==(const subltItemInfo& other) const
{
    // m_inUse counts, so choosing or dropping a stream makes two otherwise identical items
    // unequal.
    return m_index == other.m_index && m_external == other.m_external && m_name == other.m_name
        && m_filePath == other.m_filePath && m_inUse == other.m_inUse
        && m_codecTag == other.m_codecTag
        && ExtraDataBytes::equal(m_extraData, m_extraDataLength, other.m_extraData,
                                 other.m_extraDataLength);
}

bool subltItemInfo::operator!=(const subltItemInfo& other) const
{
    return !(*this == other);
}
