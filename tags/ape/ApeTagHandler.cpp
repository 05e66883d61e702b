/*
 * Reads and writes an APE tag at the end of the stream, placed before a 128-byte ID3v1 trailer
 * when one is there. LoadTag finds the 32-byte footer, checks the optional header against it,
 * records the tag's offset and length, and turns each item with a known key into a field. Write
 * prunes fields that have no key, then either removes the recorded span or rebuilds the whole tag
 * and writes it over that span. When there is no span yet, it writes at the tag end. A missing or
 * malformed tag loads as an empty set, not as an error.
 */
#include "tags/ape/ApeTagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"

#include <cstring>
#include <strings.h>

using namespace tagbytes;

namespace {

// Items with longer values are skipped while reading; their bytes are still stepped over.
constexpr int32_t kMaxValue = 8 * 1024 * 1024;
// Indexed by TagFieldId 0 to 9; BuildTag looks keys up by id, so only those ids may reach it.
const char* const kKeys[] = {"Title", "Artist", "Album", "Genre", "Year", "Track",
                             "Comment", "Copyright", "Lyrics", "Cover Art (front)"};

struct Block
{
    uint32_t version, size, count, flags;
};

// Checks one 32-byte header or footer. Bit 29 of the flags must say "header" exactly when a header
// is expected. The size limit is a 16 MiB item area plus the 32-byte footer.
bool parseBlock(const uint8_t* p, bool header, Block* b)
{
    if (std::memcmp(p, "APETAGEX", 8) != 0)
        return false;
    b->version = le32(p + 8);
    b->size = le32(p + 12);
    b->count = le32(p + 16);
    b->flags = le32(p + 20);
    return b->version <= 2000 && b->size >= 32 && b->size <= 16777248u && b->count <= 65536
        && bool(b->flags & 0x20000000u) == header;
}

// The APE tag ends where an ID3v1 trailer starts, 128 bytes before the end, or else at the
// stream's end.
int64_t tagEnd(ITagStream* s)
{
    const int64_t size = s->GetSize();
    uint8_t t[3];
    if (size >= 128 && s->SeekTo(size - 128) && s->ReadFully(t, 3) && std::memcmp(t, "TAG", 3) == 0)
        return size - 128;
    return size;
}

int keyId(const char* key)
{
    for (int i = 0; i < 9; ++i)
        if (::strcasecmp(key, kKeys[i]) == 0)
            return i;
    // Any key starting "Cover Art" and followed by the end, a space or "(" counts as a picture, so
    // the back-cover and other cover items are read as pictures too.
    if (::strncasecmp(key, "Cover Art", 9) == 0 && (key[9] == 0 || key[9] == ' ' || key[9] == '('))
        return TagFieldPicture;
    return -1;
}

// Ids from TagFieldAlbumArtist up have no entry in kKeys and are pruned before writing.
bool keepId(int32_t id)
{
    return id < TagFieldAlbumArtist;
}

const char* coverName(const char* mime)
{
    if (!std::strcmp(mime, "image/png"))
        return "conver.png";
    if (!std::strcmp(mime, "image/gif"))
        return "conver.gif";
    if (!std::strcmp(mime, "image/bmp"))
        return "conver.bmp";
    return "conver.jpg";
}

} // namespace

ApeTagHandler::ApeTagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotApe)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

// Returns 0 even when no tag is found. The file's format is therefore judged by the audio-start
// check in AudioTagFile, not by this load.
int32_t ApeTagHandler::LoadTag()
{
    const int64_t end = tagEnd(m_stream);
    std::string footer;
    Block block;
    if (end < 32 || !ReadStreamBytes(m_stream, end - 32, 32, &footer) || !parseBlock(bytes(footer), false, &block))
        return 0;
    // The size field counts the items plus the footer only; the 32-byte header, when flag bit 31
    // says it exists, comes on top. For example, 100 bytes of items give size 132 and a span of
    // 164.
    const int64_t total = int64_t(block.size) + ((block.flags & 0x80000000u) ? 32 : 0);
    // A tag that would begin before the start of the stream is ignored.
    if (total > end)
        return 0;
    if (block.flags & 0x80000000u) {
        std::string header;
        Block h;
        if (!ReadStreamBytes(m_stream, end - total, 32, &header) || !parseBlock(bytes(header), true, &h))
            return 0;
        // The header's version and count are used, but only if both blocks give the same size.
        block.version = h.version;
        block.count = h.count;
        if (h.size != block.size)
            return 0; // header and footer disagree about the tag
    }
    m_tagOffset = end - total;
    m_tagLength = int32_t(total);

    std::string items;
    // The items lie between the header and the footer: they start block.size bytes before the end
    // and run for block.size - 32 bytes.
    if (!ReadStreamBytes(m_stream, end - block.size, block.size - 32, &items))
        return 0;
    const uint8_t* p = bytes(items);
    const size_t area = items.size();
    size_t pos = 0;
    // Each item is a 4-byte value length, 4 flag bytes that are ignored here, a zero-terminated
    // key, then the value. The loop stops when the item count is used up or no 8-byte item start
    // fits.
    for (uint32_t i = 0; i < block.count && pos + 8 <= area; ++i) {
        const uint32_t valueSize = le32(p + pos);
        const size_t keyStart = pos + 8;
        const void* zero = std::memchr(p + keyStart, 0, area - keyStart);
        if (!zero)
            break;
        const size_t keyEnd = size_t(static_cast<const uint8_t*>(zero) - p);
        const size_t valueStart = keyEnd + 1;
        // The value must fit in what is left of the area, or reading stops at this item.
        if (valueSize > area - valueStart)
            break;
        pos = valueStart + valueSize;
        // pos has already moved past this item, so skipping it keeps the walk aligned.
        if (keyEnd - keyStart > 32 || valueSize < 1 || valueSize > uint32_t(kMaxValue))
            continue;
        const int id = keyId(reinterpret_cast<const char*>(p + keyStart));
        const uint8_t* value = p + valueStart;
        if (id == TagFieldPicture) {
            // A picture value is a zero-terminated file name followed by the image bytes; only the
            // bytes are kept.
            const void* nameEnd = std::memchr(value, 0, valueSize);
            if (!nameEnd)
                continue;
            const size_t skip = size_t(static_cast<const uint8_t*>(nameEnd) - value) + 1;
            if (skip < valueSize)
                m_fields->AddBinary(m_slot, TagFieldPicture, int32_t(valueSize - skip), value + skip);
        } else if (id >= 0) {
            // Version 2000 tags hold UTF-8; older ones leave the 8-bit encoding to TagFieldSet to
            // decide.
            m_fields->AddText(m_slot, id, block.version >= 2000 ? TagFieldSet::Utf8 : TagFieldSet::Undecided8Bit,
                              value, int32_t(valueSize));
        }
    }
    return 0;
}

int32_t ApeTagHandler::BuildTag(std::string* tag)
{
    std::string items;
    uint32_t count = 0;
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        std::string value;
        uint32_t flags = 0;
        if (f.id == TagFieldPicture) {
            const char* name = coverName(TagPictureMime(f.data, f.size));
            value.append(name, std::strlen(name) + 1);
            value.append(static_cast<const char*>(f.data), size_t(f.size));
            flags = 2;
        } else if (!TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 2, &value)) {
            continue;
        }
        putLe32(items, uint32_t(value.size()));
        putLe32(items, flags);
        // The key's terminator is written too, so the reader's memchr finds the key's end.
        items.append(kKeys[f.id], std::strlen(kKeys[f.id]) + 1);
        items += value;
        ++count;
        if (items.size() > 16777216u)
            return -1; // beyond what a reader accepts as a tag
    }
    auto block = [&](uint32_t flags) {
        std::string b("APETAGEX", 8);
        putLe32(b, 2000);
        putLe32(b, uint32_t(items.size() + 32));
        putLe32(b, count);
        putLe32(b, flags);
        b.append(8, '\0');
        return b;
    };
    *tag = block(0xA0000000u) + items + block(0x80000000u);
    return 0;
}

int32_t ApeTagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    m_fields->PruneForWrite(keepId);
    if (m_fields->Count() == 0) {
        if (m_tagLength == 0)
            return 1;
        // With no fields left, the old tag's span is shrunk to nothing and its place is forgotten.
        if (ResizeStreamRegion(m_stream, m_tagOffset, m_tagLength, 0) != 0)
            return -1;
        ForgetTag();
        return 0;
    }
    std::string tag;
    if (BuildTag(&tag) != 0)
        return -1;
    // m_tagLength 0 means no tag was found, so the new tag goes in at the tag end; otherwise it
    // takes the old span.
    const int64_t offset = m_tagLength ? m_tagOffset : tagEnd(m_stream);
    if (offset < 0 || WriteStreamRegion(m_stream, offset, m_tagLength, tag.data(), int32_t(tag.size())) != 0)
        return -1;
    m_tagOffset = offset;
    m_tagLength = int32_t(tag.size());
    return 0;
}
