/*
 * Reads and rewrites the Vorbis comment and picture blocks of a FLAC stream whose marker may
 * follow an ID3v2 header and zero bytes, or sit inside a mapping header starting with FLAC. Both
 * LoadTag and Write use readBlocks to walk the metadata chain from the marker. LoadTag records the
 * marker position and the bytes taken by the comment and picture blocks, and Write refuses to act
 * if the marker now lies elsewhere. Write rebuilds the whole area from the marker: first the other
 * blocks, then one comment block and at most one picture block. fitIntoOldArea then pads the area
 * to the old length where it can, before the region is replaced in the stream.
 */
#include "tags/flac/FlacTagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/ogg/VorbisComments.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBufferedStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"
#include "tags/sync/AudioFrameSync.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tagbytes;

namespace {

constexpr uint32_t kMaxBlock = 0xFFFFFF; // what the 24-bit length field can say
// Picture blocks longer than this, 8 MiB plus 1 KiB, are skipped on load.
constexpr int64_t kMaxPicture = 8 * 1024 * 1024 + 1024;

struct Block
{
    int64_t offset; // of the 4-byte header
    uint32_t length;
    int type;
};

// The marker and the metadata blocks behind it; false when it is no FLAC stream.
bool readBlocks(ITagStream* in, int64_t* markerAt, std::vector<Block>* blocks, bool* complete = nullptr)
{
    if (complete)
        *complete = false;
    // A negative result is treated as no leading header, so the search starts at 0.
    int32_t start = SkipId3v2Header(in);
    if (start < 0)
        start = 0;
    const int64_t fileSize = in->GetSize();
    std::string head;
    // 4096+8 bytes are enough for up to 4095 leading zero bytes plus the 12 bytes that the mapping
    // header check needs.
    if (!ReadStreamBytes(in, start, std::min<int64_t>(4096 + 8, fileSize - start), &head))
        return false;
    size_t skip = 0;
    while (skip < 4096 && skip < head.size() && head[skip] == 0)
        ++skip;
    if (skip + 4 > head.size())
        return false;
    int64_t pos = start + int64_t(skip);
    if (!std::memcmp(head.data() + skip, "fLaC", 4)) {
        *markerAt = pos;
        pos += 4;
    } else if (!std::memcmp(head.data() + skip, "FLAC", 4) && skip + 12 <= head.size() && head[skip + 4] == 1) {
        *markerAt = pos + 8; // behind the mapping header's versions and header count
        pos += 12;
    } else {
        return false;
    }
    bool streamInfo = false;
    for (;;) {
        uint8_t h[4];
        if (!in->SeekTo(pos) || !in->ReadFully(h, 4))
            break;
        // Each block header byte holds the last-block flag in its top bit and the type in its low
        // 7 bits, followed by a 24-bit big-endian length.
        const Block b{pos, be24(h + 1), h[0] & 0x7F};
        // A block that runs past the end of the file ends the walk without being added, and
        // `complete` stays false.
        if (pos + 4 + b.length > fileSize)
            break;
        if (b.type == 0) {
            uint8_t info[34];
            // STREAMINFO must be at least 34 bytes long, but only the first 18 are read, which is
            // enough to reach the rate and bit-depth fields.
            if (b.length <= 33 || !in->ReadFully(info, 18))
                return false;
            // The 20-bit rate spans bytes 10 to 12. For example, 0A C4 4x gives 0xA000 + 0xC40 + 4
            // = 44100. The bits per sample are 5 bits plus one.
            const uint32_t rate = (uint32_t(info[10]) << 12) | (uint32_t(info[11]) << 4) | (info[12] >> 4);
            const uint32_t bits = (((info[12] & 1u) << 4) | (info[13] >> 4)) + 1;
            if (rate < 1 || rate > 655350 || bits < 4)
                return false;
            streamInfo = true;
        }
        blocks->push_back(b);
        pos += 4 + b.length;
        if (h[0] & 0x80) {
            if (complete)
                *complete = true;
            break;
        }
    }
    return streamInfo;
}

// Keeps every id up to TagFieldPicture in enum order; everything above it is dropped before
// writing.
bool keepId(int32_t id)
{
    return id <= TagFieldPicture;
}

// `type` already includes the last-block flag when the caller wants it.
void putHeader(std::string& out, int type, uint32_t length)
{
    out += char(type);
    putBe24(out, length);
}

// Makes the metadata exactly as long as the old, so the audio stays where it is and the
// file is rewritten in place: the padding block (if any) takes up the difference, else
// a new one at the end fills what the new blocks leave free. Unchanged when neither fits.
void fitIntoOldArea(std::string* area, size_t padding, int64_t oldLength)
{
    // `spare` is negative when the new area is longer than the old one.
    const int64_t spare = oldLength - int64_t(area->size());
    if (spare == 0)
        return;
    if (padding != std::string::npos) {
        // For example, an old padding of 1000 bytes with spare -300 gives a padding of 700 bytes.
        const int64_t length = int64_t(be24(bytes(*area) + padding + 1)) + spare;
        if (length >= 0 && length <= int64_t(kMaxBlock)) {
            std::string header;
            putHeader(header, uint8_t((*area)[padding]), uint32_t(length));
            // The padding's type byte is copied from the area, where Write has already cleared its
            // last-block flag.
            area->replace(padding, 4 + size_t(length - spare), header + std::string(size_t(length), '\0'));
            return;
        }
    }
    // A new padding block needs 4 header bytes. With less room, or none to spare, the area keeps
    // its own length.
    if (spare >= 4 && spare - 4 <= int64_t(kMaxBlock)) {
        // The last block so far loses its last-block flag to the padding block.
        size_t last = 4;
        // The walk starts behind the 4 marker bytes and steps from header to header until the
        // block that reaches the end of the area.
        while (last + 4 + be24(bytes(*area) + last + 1) < area->size())
            last += 4 + be24(bytes(*area) + last + 1);
        (*area)[last] = char((*area)[last] & 0x7F);
        // 0x81 is type 1 with the last-block flag set.
        putHeader(*area, 0x81, uint32_t(spare - 4));
        area->append(size_t(spare - 4), '\0');
    }
}

} // namespace

FlacTagHandler::FlacTagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotFlac)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

int32_t FlacTagHandler::LoadTag()
{
    // The buffered stream serves the many small header reads made while walking the chain.
    TagBufferedStream in(m_stream);
    std::vector<Block> blocks;
    int64_t marker = 0;
    if (!readBlocks(&in, &marker, &blocks))
        return -1;
    m_metadataStart = marker;
    int comments = 0, pictures = 0;
    for (const Block& b : blocks) {
        if (b.type != 4 && b.type != 6)
            continue;
        // Every comment and picture block is counted, including any beyond the ten that are read.
        m_tagBytes += 4 + b.length;
        if (b.type == 4 && comments++ < 10) {
            if (in.SeekTo(b.offset + 4))
                ReadVorbisComments(m_fields, &in, m_slot, int32_t(b.length));
        }
    }
    for (const Block& b : blocks) {
        // Picture blocks count toward the limit of ten even when they are skipped for size.
        if (b.type != 6 || pictures++ >= 10 || b.length > kMaxPicture)
            continue;
        // The head of the block says where the picture lies; its bytes stay in the file
        // until asked for.
        std::string head;
        size_t at;
        uint32_t declared;
        if (ReadStreamBytes(&in, b.offset + 4, std::min<int64_t>(b.length, 1024), &head)
            && FlacPictureHead(bytes(head), head.size(), &at, &declared)) {
            // The size is clipped to what the block really holds. For example, a declared 5000
            // bytes with data at offset 100 of a 3000-byte block gives 2900.
            const int64_t size = std::min<int64_t>(declared, int64_t(b.length) - int64_t(at));
            const int64_t offset = b.offset + 4 + int64_t(at);
            ITagStream* stream = m_stream;
            if (size > 0)
                m_fields->AddDeferred(m_slot, TagFieldPicture, int32_t(size), [stream, offset](void* dst, int32_t n) {
                    return stream->SeekTo(offset) && stream->ReadFully(dst, n);
                });
            continue;
        }
        // When the head gives no picture position, the whole block is read and its bytes are
        // copied into the set.
        std::string body;
        size_t size;
        if (ReadStreamBytes(&in, b.offset + 4, b.length, &body) && ParseFlacPicture(bytes(body), body.size(), &at, &size))
            m_fields->AddBinary(m_slot, TagFieldPicture, int32_t(size), bytes(body) + at);
    }
    return 0;
}

int32_t FlacTagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    m_fields->PruneForWrite(keepId);
    // Returns 1 when there is nothing to write and no old comment or picture block to remove.
    if (m_fields->Count() == 0 && !m_tagBytes)
        return 1;
    std::vector<Block> blocks;
    int64_t marker = 0;
    bool complete = false;
    // A chain without its last block cannot be told from the audio: leave it alone.
    if (!readBlocks(m_stream, &marker, &blocks, &complete) || !complete || marker != m_metadataStart)
        return -1;
    // The old area runs from the marker to the end of the last block.
    const int64_t oldLength = blocks.back().offset + 4 + blocks.back().length - marker;

    std::string area;
    if (!ReadStreamBytes(m_stream, marker, 4, &area))
        area = "fLaC";
    std::string vendor;
    size_t padding = std::string::npos; // where the last padding block starts in `area`
    for (const Block& b : blocks) {
        std::string block;
        if (!ReadStreamBytes(m_stream, b.offset, 4 + int64_t(b.length), &block))
            return -1;
        if (b.type == 4) {
            // The vendor string of the first comment block is kept, capped at 60 bytes. Its 32-bit
            // little-endian length follows the 4-byte block header.
            if (vendor.empty() && block.size() >= 8) {
                const uint32_t n = le32(bytes(block) + 4);
                if (n <= block.size() - 8)
                    vendor = block.substr(8, std::min<uint32_t>(n, 60));
            }
            continue;
        }
        if (b.type == 6)
            continue;
        // Every kept block loses its last-block flag, because the new comment block follows them.
        block[0] = char(block[0] & 0x7F);
        // Only the last padding block seen is remembered for resizing.
        if (b.type == 1)
            padding = area.size();
        area += block;
    }
    std::string comments;
    if (BuildVorbisComments(m_fields, vendor, VorbisCommentsOfFlac, &comments) < 0)
        return -1;
    if (comments.size() > kMaxBlock)
        return -1; // its length would not fit the block header
    std::string picture;
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        // Get loads a deferred picture from the file here, before the region holding it is
        // overwritten.
        const TagField f = m_fields->Get(i);
        if (f.id == TagFieldPicture) {
            picture = BuildFlacPicture(f.data, f.size);
            break;
        }
    }
    if (picture.size() > kMaxBlock)
        return -1;
    const size_t tagStart = area.size();
    // The comment block carries the last-block flag (0x84) only when no picture follows it.
    putHeader(area, picture.empty() ? 0x84 : 0x04, uint32_t(comments.size()));
    area += comments;
    if (!picture.empty()) {
        putHeader(area, 0x86, uint32_t(picture.size()));
        area += picture;
    }
    fitIntoOldArea(&area, padding, oldLength);
    if (area.size() > size_t(INT32_MAX) || oldLength > INT32_MAX)
        return -1;
    if (WriteStreamRegion(m_stream, marker, int32_t(oldLength), area.data(), int32_t(area.size())) != 0)
        return -1;
    // The count includes a padding block that fitIntoOldArea appended, but not an existing padding
    // block it resized.
    m_tagBytes = int64_t(area.size() - tagStart);
    return 0;
}
