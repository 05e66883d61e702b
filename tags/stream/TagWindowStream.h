#pragma once

#include "tags/stream/ITagStream.h"

// A view of another stream from a base offset on: position 0 is the base.
class TagWindowStream : public ITagStream
{
public:
    TagWindowStream(ITagStream* inner, int64_t base);

    int32_t Read(void* dst, int32_t count) override;
    int32_t Write(const void* src, int32_t count) override;
    int64_t GetSize() override;
    int64_t SetSize(int64_t length) override;
    int64_t Tell() override;
    int64_t Seek(int64_t position) override;

private:
    ITagStream* m_inner;
    int64_t m_base;
};
