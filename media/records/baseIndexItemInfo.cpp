/*
 * Stream item that owns a heap copy of its codec extradata. Copying duplicates the bytes through
 * ExtraDataBytes, the destructor and reset give them back, and equality compares them by content
 * alongside the other fields.
 */
#include "media/records/baseIndexItemInfo.h"

#include "media/records/ExtraDataBytes.h"

baseIndexItemInfo::baseIndexItemInfo()
    : m_extraDataLength(0)
    , m_extraData(nullptr)
{
    resetOwnFields();
}

// Pointer and length start empty, because the assignment below hands them to
// ExtraDataBytes::assign as the buffer being replaced.
baseIndexItemInfo::baseIndexItemInfo(const baseIndexItemInfo& other)
    : m_extraDataLength(0)
    , m_extraData(nullptr)
{
    *this = other;
}

baseIndexItemInfo& baseIndexItemInfo::operator=(const baseIndexItemInfo& other)
{
    // Self-assignment returns at once, so the extradata is never assigned from itself.
    if (this == &other)
        return *this;
    m_index = other.m_index;
    m_name = other.m_name;
    m_filePath = other.m_filePath;
    m_reservedText = other.m_reservedText;
    m_enabled = other.m_enabled;
    m_codecId = other.m_codecId;
    m_channels = other.m_channels;
    m_audioValue = other.m_audioValue;
    m_sampleRate = other.m_sampleRate;
    // A deep copy: each item keeps its own buffer, released by its own destructor.
    setExtraData(other.m_extraData, other.m_extraDataLength);
    return *this;
}

baseIndexItemInfo::~baseIndexItemInfo()
{
    ExtraDataBytes::release(m_extraData, m_extraDataLength);
}

void baseIndexItemInfo::reset()
{
    // Only this class's fields; a derived reset calls this first and then resets its own.
    resetOwnFields();
}

void baseIndexItemInfo::resetOwnFields()
{
    m_index = -1;
    m_name.clear();
    m_filePath.clear();
    m_reservedText.clear();
    m_enabled = true;
    m_codecId = 0;
    m_channels = 0;
    m_audioValue = 0;
    m_sampleRate = 0;
    // Unlike the subtitle item's reset, this also drops the extradata.
    ExtraDataBytes::release(m_extraData, m_extraDataLength);
}

void baseIndexItemInfo::setExtraData(const unsigned char* data, quint32 length)
{
    ExtraDataBytes::assign(m_extraData, m_extraDataLength, data, length);
}

bool baseIndexItemInfo::operator==(const baseIndexItemInfo& other) const
{
    // The extradata is compared by content, so two items holding separate copies of the same bytes
    // are equal.
    return m_index == other.m_index && m_name == other.m_name && m_filePath == other.m_filePath
        && m_reservedText == other.m_reservedText && m_enabled == other.m_enabled
        && m_codecId == other.m_codecId && m_channels == other.m_channels
        && m_audioValue == other.m_audioValue && m_sampleRate == other.m_sampleRate
        && ExtraDataBytes::equal(m_extraData, m_extraDataLength, other.m_extraData,
                                 other.m_extraDataLength);
}

bool baseIndexItemInfo::operator!=(const baseIndexItemInfo& other) const
{
    return !(*this == other);
}
