/*
 * Grows or shrinks a byte range of a stream by moving its tail, and renumbers Ogg pages behind a
 * resized range. ResizeStreamRegion first offers the change to the stream's own StageRegionResize
 * and copies bytes in place only when the stream declines. WriteStreamRegion and ResizeOggRegion
 * build on it, and ReadStreamBytes is the bounded read that goes with them.
 */
#include "tags/stream/TagRegion.h"

#include "tags/stream/ITagStream.h"

#include <ogg/ogg.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kBlock = 8192;

// Shrinking copies the tail toward the front in ascending blocks, then truncates; growing extends
// first and copies descending blocks, so no block is overwritten before it is read. E.g. regionEnd
// 100, size 20000, delta +10: the first block is [11808, 20000), written at 11818.
bool moveInPlace(ITagStream* s, int64_t regionEnd, int64_t size, int64_t delta)
{
    std::vector<uint8_t> buf(kBlock);
    if (delta < 0) {
        int64_t pos = regionEnd;
        while (pos < size) {
            const int32_t n = int32_t(std::min<int64_t>(kBlock, size - pos));
            if (!s->SeekTo(pos) || !s->ReadFully(buf.data(), n) || !s->SeekTo(pos + delta)
                || !s->WriteFully(buf.data(), n))
                return false;
            pos += n;
        }
        return s->SetSize(size + delta) == size + delta;
    }
    if (s->SetSize(size + delta) != size + delta)
        return false;
    int64_t end = size;
    while (end > regionEnd) {
        const int32_t n = int32_t(std::min<int64_t>(kBlock, end - regionEnd));
        const int64_t from = end - n;
        if (!s->SeekTo(from) || !s->ReadFully(buf.data(), n) || !s->SeekTo(from + delta)
            || !s->WriteFully(buf.data(), n))
            return false;
        end = from;
    }
    return true;
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

int32_t ResizeStreamRegion(ITagStream* stream, int64_t offset, int32_t oldLength, int32_t newLength)
{
    if (!stream || offset < 0 || oldLength < 0 || newLength < 0)
        return -1;
    const int64_t size = stream->GetSize();
    if (size < 0 || offset + oldLength > size)
        return -1;
    if (oldLength == newLength)
        return 0;
    const int32_t staged = stream->StageRegionResize(offset, oldLength, newLength);
    // A positive result means the stream made the change itself; zero leaves it to the in-place
    // copy below.
    if (staged != 0)
        return staged > 0 ? 0 : -1;
    return moveInPlace(stream, offset + oldLength, size, int64_t(newLength) - oldLength) ? 0 : -1;
}

int32_t RenumberOggPages(ITagStream* stream, int64_t from, int32_t serial, int32_t pageDelta)
{
    if (!stream)
        return -1;
    // The largest Ogg page: a 27-byte header, 255 lacing values and 255 segments of 255 bytes, 27
    // + 255 + 65025 = 65307.
    std::vector<uint8_t> page(65307);
    const int64_t size = stream->GetSize();
    if (size < 0)
        return -1;
    int64_t pos = from;
    while (pos + 27 <= size) {
        if (!stream->SeekTo(pos) || !stream->ReadFully(page.data(), 27))
            return -1;
        if (std::memcmp(page.data(), "OggS", 4) != 0) {
            // Garbage between pages: look for the next capture pattern.
            int i = 1;
            // The 27 bytes just read are searched at offsets 1 to 23; with no match the scan moves
            // 24 bytes on.
            while (i < 24 && std::memcmp(page.data() + i, "OggS", 4) != 0)
                ++i;
            pos += i;
            continue;
        }
        const int segs = page[26];
        if (pos + 27 + segs > size || !stream->ReadFully(page.data() + 27, segs))
            return -1;
        int32_t body = 0;
        for (int i = 0; i < segs; ++i)
            body += page[27 + i];
        const int32_t headerLen = 27 + segs;
        if (pos + headerLen + body > size)
            return -1; // a page cut by the end of the file: leave it alone, but say so
        if (int32_t(le32(page.data() + 14)) == serial) {
            if (!stream->ReadFully(page.data() + headerLen, body))
                return -1;
            // The sequence number sits at bytes 18-21 and the serial at 14-17, little-endian; the
            // addition wraps modulo 2^32.
            const uint32_t seq = le32(page.data() + 18) + uint32_t(pageDelta);
            for (int i = 0; i < 4; ++i)
                page[18 + i] = uint8_t(seq >> (8 * i));
            ogg_page og;
            og.header = page.data();
            og.header_len = headerLen;
            og.body = page.data() + headerLen;
            og.body_len = body;
            // The CRC covers header and body, so the body is read even though only the header is
            // written back.
            ogg_page_checksum_set(&og);
            if (!stream->SeekTo(pos) || !stream->WriteFully(page.data(), headerLen))
                return -1;
        }
        pos += headerLen + body;
    }
    return 0;
}

int32_t ResizeOggRegion(ITagStream* stream, int64_t offset, int32_t oldLength, int32_t newLength,
                        int32_t serial, int32_t pageDelta)
{
    if (ResizeStreamRegion(stream, offset, oldLength, newLength) != 0)
        return -1;
    if (pageDelta == 0 || oldLength == newLength)
        return 0;
    // Pages are renumbered from the end of the new region on.
    return RenumberOggPages(stream, offset + newLength, serial, pageDelta);
}

int32_t WriteStreamRegion(ITagStream* stream, int64_t offset, int32_t oldLength, const void* bytes, int32_t length)
{
    if (ResizeStreamRegion(stream, offset, oldLength, length) != 0)
        return -1;
    if (!stream->SeekTo(offset) || !stream->WriteFully(bytes, length))
        return -1;
    return 0;
}

bool ReadStreamBytes(ITagStream* stream, int64_t offset, int64_t length, std::string* out)
{
    // ReadFully takes an int32_t count, hence the INT32_MAX cap.
    if (!stream || offset < 0 || length < 0 || length > INT32_MAX)
        return false;
    const int64_t size = stream->GetSize();
    if (size < 0 || offset + length > size)
        return false;
    out->resize(size_t(length));
    return stream->SeekTo(offset) && stream->ReadFully(&(*out)[0], int32_t(length));
}
