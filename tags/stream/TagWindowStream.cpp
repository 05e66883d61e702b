/*
 * Shifts every position and size by a fixed base so the inner stream looks as if it began there;
 * reads and writes pass straight through at the inner stream's shared position. A result below the
 * base becomes -1.
 */
#include "tags/stream/TagWindowStream.h"

TagWindowStream::TagWindowStream(ITagStream* inner, int64_t base) : m_inner(inner), m_base(base) {}

int32_t TagWindowStream::Read(void* dst, int32_t count)
{
    return m_inner ? m_inner->Read(dst, count) : -1;
}

int32_t TagWindowStream::Write(const void* src, int32_t count)
{
    return m_inner ? m_inner->Write(src, count) : -1;
}

int64_t TagWindowStream::GetSize()
{
    if (!m_inner)
        return -1;
    const int64_t size = m_inner->GetSize();
    // E.g. base 128 over 1000 bytes gives 872; fewer than 128 bytes give -1.
    return size < m_base ? -1 : size - m_base;
}

int64_t TagWindowStream::SetSize(int64_t length)
{
    if (!m_inner || length < 0)
        return -1;
    const int64_t r = m_inner->SetSize(length + m_base);
    return r < m_base ? -1 : r - m_base;
}

int64_t TagWindowStream::Tell()
{
    if (!m_inner)
        return -1;
    const int64_t r = m_inner->Tell();
    return r < m_base ? -1 : r - m_base;
}

int64_t TagWindowStream::Seek(int64_t position)
{
    if (!m_inner || position < 0)
        return -1;
    const int64_t r = m_inner->Seek(position + m_base);
    return r < m_base ? -1 : r - m_base;
}
