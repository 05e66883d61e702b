/*
 * Serves reads from a 4096-byte buffer refilled from the inner stream, so Tell and Seek work in
 * positions the inner stream has already passed; Write always fails.
 */
#include "tags/stream/TagBufferedStream.h"

#include <cstring>

TagBufferedStream::TagBufferedStream(ITagStream* inner)
    : m_inner(inner), m_buffer(new uint8_t[4096])
{
}

TagBufferedStream::~TagBufferedStream()
{
    delete[] m_buffer;
}

int32_t TagBufferedStream::Read(void* dst, int32_t count)
{
    if (!m_inner || count < 0)
        return -1;
    auto* out = static_cast<uint8_t*>(dst);
    if (m_available >= count) {
        std::memcpy(out, m_buffer + m_readPos, size_t(count));
        m_readPos += count;
        m_available -= count;
        return count;
    }
    const int32_t k = m_available;
    std::memcpy(out, m_buffer + m_readPos, size_t(k));
    m_readPos = 0;
    m_available = 0;
    // A request at least a full buffer beyond the leftover bypasses the buffer; e.g. k=10,
    // count=5000 reads 4990 bytes straight into the caller.
    if (int64_t(count) >= int64_t(m_capacity) + k) {
        const int32_t got = m_inner->Read(out + k, count - k);
        return k + (got > 0 ? got : 0);
    }
    const int32_t got = m_inner->Read(m_buffer, m_capacity);
    // End or failure of the inner stream returns only the k leftover bytes, possibly zero.
    if (got <= 0)
        return k;
    if (k + got <= count) {
        std::memcpy(out + k, m_buffer, size_t(got));
        return k + got;
    }
    // What the refill holds beyond the request stays buffered from index take.
    const int32_t take = count - k;
    std::memcpy(out + k, m_buffer, size_t(take));
    m_readPos = take;
    m_available = got - take;
    return count;
}

int32_t TagBufferedStream::Write(const void*, int32_t)
{
    return -1;
}

int64_t TagBufferedStream::GetSize()
{
    return m_inner ? m_inner->GetSize() : -1;
}

int64_t TagBufferedStream::SetSize(int64_t length)
{
    return m_inner ? m_inner->SetSize(length) : -1;
}

int64_t TagBufferedStream::Tell()
{
    if (!m_inner)
        return -1;
    const int64_t pos = m_inner->Tell();
    // The inner stream is ahead by the unconsumed bytes; e.g. inner at 8192 with 100 left reports
    // 8092.
    return pos < 0 ? -1 : pos - m_available;
}

int64_t TagBufferedStream::Seek(int64_t position)
{
    if (!m_inner || position < 0)
        return -1;
    const int64_t inner = m_inner->Tell();
    if (inner >= 0) {
        const int64_t d = inner - position;
        // E.g. readPos 100, available 50, inner 1000: targets 850 to 1000 give d from 150 to 0,
        // and readPos becomes 150 minus d.
        if (d >= 0 && d <= int64_t(m_readPos) + m_available) {
            // The target lies inside what is buffered: no system call needed.
            const int32_t end = m_readPos + m_available;
            m_readPos = end - int32_t(d);
            m_available = int32_t(d);
            return position;
        }
    }
    // The buffer is emptied so no stale bytes follow the inner seek.
    m_readPos = 0;
    m_available = 0;
    return m_inner->Seek(position);
}
