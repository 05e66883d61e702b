#pragma once

#include "tags/stream/ITagStream.h"

// The stream interface over a memory block the caller owns. It never grows beyond
// its capacity and never writes past its current size.
class TagMemoryStream : public ITagStream
{
public:
    TagMemoryStream(void* block, int32_t capacity);

    int32_t Read(void* dst, int32_t count) override;
    int32_t Write(const void* src, int32_t count) override;
    int64_t GetSize() override;
    int64_t SetSize(int64_t length) override;
    int64_t Tell() override;
    int64_t Seek(int64_t position) override;

private:
    uint8_t* m_block;
    int32_t m_capacity;
    int32_t m_size;
    int32_t m_position = 0;
};
