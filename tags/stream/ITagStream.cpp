/*
 * Retries the virtual Read or Write until all count bytes have moved; a short transfer loops
 * again, and a zero or negative result stops with failure.
 */
#include "tags/stream/ITagStream.h"

bool ITagStream::ReadFully(void* dst, int32_t count)
{
    auto* out = static_cast<uint8_t*>(dst);
    while (count > 0) {
        const int32_t got = Read(out, count);
        if (got <= 0)
            return false;
        out += got;
        count -= got;
    }
    return count == 0;
}

bool ITagStream::WriteFully(const void* src, int32_t count)
{
    auto* in = static_cast<const uint8_t*>(src);
    while (count > 0) {
        const int32_t put = Write(in, count);
        if (put <= 0)
            return false;
        in += put;
        count -= put;
    }
    return count == 0;
}
