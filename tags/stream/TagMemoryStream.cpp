/*
 * Reads and writes a caller-owned block inside a current size that starts at the full capacity;
 * SetSize can cut it or restore it up to capacity, and a null block makes every call return -1.
 */
#include "tags/stream/TagMemoryStream.h"

#include <algorithm>
#include <cstring>

TagMemoryStream::TagMemoryStream(void* block, int32_t capacity)
    : m_block(static_cast<uint8_t*>(block)), m_capacity(std::max(capacity, 0)), m_size(m_capacity)
{
}

int32_t TagMemoryStream::Read(void* dst, int32_t count)
{
    if (!m_block || count < 0)
        return -1;
    const int32_t n = std::min(count, m_size - m_position);
    std::memcpy(dst, m_block + m_position, size_t(n));
    m_position += n;
    return n;
}

int32_t TagMemoryStream::Write(const void* src, int32_t count)
{
    if (!m_block || count < 0)
        return -1;
    // Writes stop at the current size and never extend it; at the end the result is 0.
    const int32_t n = std::min(count, m_size - m_position);
    std::memmove(m_block + m_position, src, size_t(n));
    m_position += n;
    return n;
}

int64_t TagMemoryStream::GetSize()
{
    return m_block ? m_size : -1;
}

int64_t TagMemoryStream::SetSize(int64_t length)
{
    if (!m_block || length < 0)
        return -1;
    m_size = int32_t(std::min<int64_t>(length, m_capacity));
    m_position = std::min(m_position, m_size);
    return m_size;
}

int64_t TagMemoryStream::Tell()
{
    return m_block ? m_position : -1;
}

int64_t TagMemoryStream::Seek(int64_t position)
{
    if (!m_block || position < 0)
        return -1;
    // A seek past the end parks at the size, e.g. Seek(500) on a 300-byte stream returns 300.
    m_position = int32_t(std::min<int64_t>(position, m_size));
    return m_position;
}
