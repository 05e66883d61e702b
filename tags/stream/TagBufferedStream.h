#pragma once

#include "tags/stream/ITagStream.h"

// A read-ahead of 4096 bytes over another stream: tag parsers read a few bytes at a
// time. Read-only; nobody else may move the inner stream while it is in use.
class TagBufferedStream : public ITagStream
{
public:
    explicit TagBufferedStream(ITagStream* inner);
    ~TagBufferedStream() override;

    int32_t Read(void* dst, int32_t count) override;
    int32_t Write(const void* src, int32_t count) override;
    int64_t GetSize() override;
    int64_t SetSize(int64_t length) override;
    int64_t Tell() override;
    int64_t Seek(int64_t position) override;

private:
    ITagStream* m_inner;
    uint8_t* m_buffer;
    int32_t m_capacity = 4096;
    int32_t m_readPos = 0;   // position inside the buffer
    int32_t m_available = 0; // buffered bytes not yet consumed
};
