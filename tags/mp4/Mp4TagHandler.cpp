/*
 * Reads and rewrites the user-data metadata inside an MP4/QuickTime movie box. LoadTag walks the
 * top-level boxes to moov and then moov's children to udta. It reads udta into memory, leaving
 * cover image bytes as zero-filled holes, and ReadUserData turns the item-list and plain user-data
 * entries into fields; a cover that sits in a hole is read from the stream only on demand. Write
 * builds a new udta from the fields. When the new box fits in the old space, a free box pads it to
 * the old length; otherwise the box is replaced, and the moov size and the stco/co64 chunk offsets
 * are shifted by the difference. The moov and udta offsets and sizes recorded by LoadTag are what
 * Write relies on, and Write updates them afterwards.
 */
#include "tags/mp4/Mp4TagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBufferedStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tagbytes;

namespace {

// Items larger than this are skipped when read, and a deferred cover read larger than this is not
// registered.
constexpr int64_t kMaxItem = 8 * 1024 * 1024 + 8;

// One kItems entry: a four-byte box type plus its terminator, and the field id that type maps to.
struct ItemType
{
    const char type[5];
    int32_t id;
};

// The first type of each id is the one written.
const ItemType kItems[] = {
    {"\xA9nam", TagFieldTitle}, {"\xA9" "ART", TagFieldArtist}, {"\xA9" "aut", TagFieldArtist},
    {"\xA9" "alb", TagFieldAlbum}, {"\xA9gen", TagFieldGenre}, {"gnre", TagFieldGenre},
    {"\xA9" "day", TagFieldYear}, {"trkn", TagFieldTrack}, {"\xA9" "cmt", TagFieldComment},
    {"\xA9inf", TagFieldComment}, {"\xA9" "des", TagFieldComment}, {"\xA9" "cpy", TagFieldCopyright},
    {"cprt", TagFieldCopyright}, {"\xA9lyr", TagFieldLyrics}, {"covr", TagFieldPicture},
    {"aART", TagFieldAlbumArtist}, {"\xA9wrt", TagFieldComposer}, {"\xA9grp", TagFieldGrouping},
    {"disk", TagFieldDisc},
};

// Linear search on the first four bytes at type. Types that are not listed return -1, which both
// readers treat as "skip this box".
int32_t itemId(const uint8_t* type)
{
    for (const ItemType& i : kItems)
        if (std::memcmp(type, i.type, 4) == 0)
            return i.id;
    return -1;
}

// The reverse of itemId, returning the first listed type for an id, or null when the id is not in
// the table.
const char* itemType(int32_t id)
{
    for (const ItemType& i : kItems)
        if (i.id == id)
            return i.type;
    return nullptr;
}

// The predicate passed to PruneForWrite; every id above TagFieldDisc answers false.
bool keepId(int32_t id)
{
    return id <= TagFieldDisc;
}

// A box header inside a memory block: size and type, checked against the block.
struct Box
{
    size_t offset;
    size_t size;
    // This is 8, or 16 when the 32-bit size field holds 1 and a 64-bit size follows.
    size_t header;
    // Points into the caller's block, so it is valid only while that block lives.
    const uint8_t* type;
};

// Fails when the header does not fit, when the size is under 8 (a size of 0 is refused this way),
// or when the box runs past end. Example: at pos 20 in a 100-byte block, a size of 90 fails
// because only 80 bytes remain.
bool boxAt(const uint8_t* p, size_t pos, size_t end, Box* box)
{
    if (pos + 8 > end)
        return false;
    uint64_t size = be32(p + pos);
    size_t header = 8;
    if (size == 1) {
        if (pos + 16 > end)
            return false;
        size = be64(p + pos + 8);
        header = 16;
        if (size < 16)
            return false;
    }
    if (size < 8 || size > end - pos)
        return false;
    *box = {pos, size_t(size), header, p + pos + 4};
    return true;
}

// The stream counterpart of Box; the type is copied, so it does not depend on any buffer.
struct StreamBox
{
    int64_t offset;
    int64_t size;
    int64_t header;
    char type[4];
};

bool readBox(ITagStream* s, int64_t pos, int64_t end, StreamBox* box)
{
    uint8_t h[16];
    if (pos + 8 > end || !s->SeekTo(pos) || !s->ReadFully(h, 8))
        return false;
    int64_t size = be32(h);
    int64_t header = 8;
    if (size == 1) {
        if (pos + 16 > end || !s->ReadFully(h + 8, 8))
            return false;
        const uint64_t big = be64(h + 8);
        // A 64-bit size above INT64_MAX is refused, so size stays positive as an int64_t.
        if (big < 16 || big > uint64_t(INT64_MAX))
            return false;
        size = int64_t(big);
        header = 16;
    }
    if (size < 8 || size > end - pos)
        return false;
    box->offset = pos;
    box->size = size;
    box->header = header;
    std::memcpy(box->type, h + 4, 4);
    return true;
}

using Holes = std::vector<std::pair<size_t, size_t>>; // offset in udta, length

// Reads the boxes in [pos, end) into `out` at their offset from `base`, except the image
// bytes of cover items, which stay zeros in `out` and are listed in `holes`: a cover is
// read only when asked for. `level` 0 is udta's children, 1 meta's, 2 ilst's, 3 an item's.
bool readSparse(ITagStream* in, int64_t base, int64_t pos, int64_t end, int level, std::string* out, Holes* holes)
{
    StreamBox box;
    for (; readBox(in, pos, end, &box); pos += box.size) {
        const bool meta = level == 0 && !std::memcmp(box.type, "meta", 4) && box.size >= box.header + 4;
        const bool list = level == 1 && !std::memcmp(box.type, "ilst", 4);
        const bool cover = level == 2 && !std::memcmp(box.type, "covr", 4);
        const bool image = level == 3 && !std::memcmp(box.type, "data", 4) && box.size > box.header + 8;
        // head is the number of leading bytes copied from this box. For meta it is the header plus
        // 4 version/flags bytes; ilst and covr copy only their header, because the recursion
        // copies their children; a cover's data box copies its header plus 8 bytes; any other box
        // is copied whole. Example: a 5016-byte data box at offset 100 with an 8-byte header
        // copies 16 bytes.
        int64_t head = box.size;
        if (meta)
            head = box.header + 4;
        else if (list || cover)
            head = box.header;
        else if (image)
            head = box.header + 8;
        // out must already span [base, end), because bytes are written at box.offset - base.
        if (!in->SeekTo(box.offset) || !in->ReadFully(&(*out)[size_t(box.offset - base)], int32_t(head)))
            return false;
        if (meta || list || cover) {
            if (!readSparse(in, base, box.offset + head, box.offset + box.size, level + 1, out, holes))
                return false;
        } else if (image) {
            // Continuing that example, this records the hole (116, 5000), which ReadUserData
            // matches exactly.
            holes->emplace_back(size_t(box.offset + head - base), size_t(box.size - head));
        }
    }
    return true;
}

// Stops the top-level walk at a type byte below 0x20 or equal to 0x7F, which happens when the walk
// reaches bytes that are not box headers.
bool printable(const char* type)
{
    for (int i = 0; i < 4; ++i)
        if (static_cast<unsigned char>(type[i]) < 0x20 || type[i] == 0x7F)
            return false;
    return true;
}

} // namespace

// result, when it is not null, receives Load's return value.
Mp4TagHandler::Mp4TagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotMp4)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

int32_t Mp4TagHandler::LoadTag()
{
    TagBufferedStream in(m_stream);
    const int64_t fileSize = in.GetSize();
    StreamBox box;
    if (fileSize < 8 || !readBox(&in, 0, fileSize, &box))
        return -1;
    // The first box must have one of these types, or the file is refused as not being in this
    // format.
    static const char* const kFirst[] = {"ftyp", "moov", "mdat", "free", "junk", "skip",
                                         "wide", "pnot", "udta", "pict", "uuid", "prfl"};
    bool known = false;
    for (const char* t : kFirst)
        known = known || std::memcmp(box.type, t, 4) == 0;
    if (!known)
        return -1;
    int64_t pos = 0;
    while (readBox(&in, pos, fileSize, &box) && printable(box.type)) {
        if (std::memcmp(box.type, "moov", 4) == 0) {
            m_moovOffset = box.offset;
            m_moovSize = box.size;
            // This is 8 for a moov with a 64-bit size header and 0 otherwise. It locates moov's
            // content here and in AdjustChunkOffsets, and picks the size field in WriteMovieSize.
            m_moovExtra = box.header - 8;
            break;
        }
        pos += box.size;
    }
    // No movie size recorded means there is nothing to tag, so the file is refused.
    if (!m_moovSize)
        return -1;

    const int64_t moovEnd = m_moovOffset + m_moovSize;
    // Only moov's direct children are searched, starting after its 8- or 16-byte header.
    for (pos = m_moovOffset + 8 + m_moovExtra; readBox(&in, pos, moovEnd, &box); pos += box.size) {
        if (std::memcmp(box.type, "udta", 4) == 0) {
            m_udtaOffset = box.offset;
            m_udtaSize = box.size;
            break;
        }
    }
    // A missing udta, one too small to hold a child header, or one too large to load still returns
    // 0. The file is accepted with no fields.
    if (m_udtaSize < 16 || m_udtaSize > INT32_MAX || m_udtaOffset + m_udtaSize > fileSize)
        return 0;
    // The buffer is zero-filled so that any cover holes read as zeros.
    std::string udta(size_t(m_udtaSize), '\0');
    Holes holes;
    // readSparse starts after udta's 8-byte header, so that header is read here first.
    if (in.SeekTo(m_udtaOffset) && in.ReadFully(&udta[0], 8)
        && readSparse(&in, m_udtaOffset, m_udtaOffset + 8, m_udtaOffset + m_udtaSize, 0, &udta, &holes))
        ReadUserData(udta, holes);
    return 0;
}

void Mp4TagHandler::ReadUserData(const std::string& udta, const std::vector<std::pair<size_t, size_t>>& holes)
{
    const uint8_t* p = bytes(udta);
    Box top;
    if (!boxAt(p, 0, udta.size(), &top))
        return;
    const size_t end = top.size;
    Box child;
    for (size_t pos = top.header; boxAt(p, pos, end, &child); pos += child.size) {
        const size_t childEnd = child.offset + child.size;
        // 12 bytes covers the meta header plus its version/flags word, which the loop below skips.
        if (std::memcmp(child.type, "meta", 4) == 0 && child.size >= 12) {
            Box inner;
            for (size_t m = child.offset + child.header + 4; boxAt(p, m, childEnd, &inner); m += inner.size) {
                if (std::memcmp(inner.type, "ilst", 4) != 0)
                    continue;
                const size_t ilstEnd = inner.offset + inner.size;
                Box item;
                for (size_t i = inner.offset + inner.header; boxAt(p, i, ilstEnd, &item); i += item.size) {
                    const int32_t id = itemId(item.type);
                    // An item needs room for its own header and a data box header, at least 16
                    // bytes.
                    if (id < 0 || item.size < 16 || int64_t(item.size) > kMaxItem)
                        continue;
                    const size_t itemEnd = item.offset + item.size;
                    Box data;
                    for (size_t d = item.offset + item.header; boxAt(p, d, itemEnd, &data); d += data.size) {
                        if (std::memcmp(data.type, "data", 4) == 0 && data.size > 16) {
                            // The value starts after the data header and 8 more bytes. Example: a
                            // data box at 200 of size 30 with an 8-byte header gives at = 216 and
                            // size = 14.
                            const size_t at = data.offset + data.header + 8;
                            const size_t size = data.offset + data.size - at;
                            // With a 16-byte header, a data box of 17 to 23 bytes would place at
                            // past the box's end, so the item is dropped.
                            if (at > data.offset + data.size)
                                break;
                            // Only a span that readSparse recorded exactly is treated as a hole;
                            // those bytes in udta are zeros.
                            const auto hole = std::find(holes.begin(), holes.end(), std::make_pair(at, size));
                            if (hole != holes.end() && id == TagFieldPicture) {
                                if (int64_t(size) <= kMaxItem) {
                                    ITagStream* stream = m_stream;
                                    const int64_t offset = m_udtaOffset + int64_t(at);
                                    // The callback re-reads the image from m_udtaOffset + at in
                                    // the file, so m_stream must stay usable for as long as the
                                    // deferred field exists.
                                    m_fields->AddDeferred(m_slot, id, int32_t(size), [stream, offset](void* dst, int32_t n) {
                                        return stream->SeekTo(offset) && stream->ReadFully(dst, n);
                                    });
                                }
                            } else {
                                AddValue(reinterpret_cast<const char*>(item.type), id, p + at, size);
                            }
                            // Only the first qualifying data box of an item is used.
                            break;
                        }
                    }
                }
                // Only the first ilst inside a meta is read.
                break;
            }
            continue;
        }
        const int32_t id = itemId(child.type);
        // Plain user-data items need an 8-byte header and at least one value byte after the
        // 12-byte prefix.
        if (id < 0 || child.size < 13 || int64_t(child.size) > kMaxItem || child.header != 8)
            continue;
        // The user-data form: text length and language (for "cprt": version, flags and
        // a language) in front of the text; item-list values have neither.
        const size_t skip = std::memcmp(child.type, "cprt", 4) ? 12 : 14;
        if (child.size > skip)
            AddValue(reinterpret_cast<const char*>(child.type), id, p + child.offset + skip, child.size - skip);
    }
}

void Mp4TagHandler::AddValue(const char* type, int32_t id, const uint8_t* value, size_t size)
{
    if (!std::memcmp(type, "trkn", 4) || !std::memcmp(type, "disk", 4)) {
        if (size < 4)
            return;
        // Example: the bytes 00 00 00 05 00 0C give the text "5/12". With only 4 bytes, or a total
        // of 0, the text is "5".
        const uint32_t number = be16(value + 2);
        const uint32_t total = size >= 6 ? be16(value + 4) : 0;
        char text[32];
        if (total)
            std::snprintf(text, sizeof text, "%u/%u", number, total);
        else
            std::snprintf(text, sizeof text, "%u", number);
        m_fields->AddText(m_slot, id, TagFieldSet::Legacy8Bit, text);
        return;
    }
    if (!std::memcmp(type, "gnre", 4)) {
        // Only the low byte of the 16-bit genre value is passed on.
        if (size >= 2)
            m_fields->AddGenreNumber(m_slot, value[1]);
        return;
    }
    if (!std::memcmp(type, "covr", 4)) {
        if (size > 0)
            m_fields->AddBinary(m_slot, TagFieldPicture, int32_t(size), value);
        return;
    }
    // A leading byte-order mark selects UTF-16 and is dropped. Any other value is left for
    // TagFieldSet to decode.
    if (size >= 2 && value[0] == 0xFE && value[1] == 0xFF)
        m_fields->AddText(m_slot, id, TagFieldSet::Utf16BE, value + 2, int32_t(size - 2));
    else if (size >= 2 && value[0] == 0xFF && value[1] == 0xFE)
        m_fields->AddText(m_slot, id, TagFieldSet::Utf16LE, value + 2, int32_t(size - 2));
    else
        m_fields->AddText(m_slot, id, TagFieldSet::Undecided8Bit, value, int32_t(size));
}

bool Mp4TagHandler::BuildUserData(std::string* udta)
{
    std::string items;
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        std::string value;
        uint32_t indicator = 1;
        if (f.id == TagFieldTrack || f.id == TagFieldDisc) {
            const auto* t = static_cast<const uint32_t*>(f.data);
            const int32_t number = TagFieldSet::ParseNumber(t);
            int32_t total = 0;
            // f.data is a zero-terminated array of code points. total is parsed after the first
            // '/', and stays 0 when there is none.
            for (int32_t k = 0; t[k]; ++k) {
                if (t[k] == '/') {
                    total = TagFieldSet::ParseNumber(t + k + 1);
                    break;
                }
            }
            indicator = 0;
            // Example: "3/10" gives the value 00 00 00 03 00 0A 00 00, with each number clamped to
            // 16 bits.
            putBe16(value, 0);
            putBe16(value, uint32_t(std::min(number, 0xFFFF)));
            putBe16(value, uint32_t(std::min(total, 0xFFFF)));
            putBe16(value, 0);
        } else if (f.id == TagFieldPicture) {
            const char* mime = TagPictureMime(f.data, f.size);
            // The type indicator is chosen from the picture's MIME type; any other type gets 13.
            indicator = !std::strcmp(mime, "image/png") ? 14 : !std::strcmp(mime, "image/gif") ? 15
                : !std::strcmp(mime, "image/bmp") ? 27 : 13;
            value.assign(static_cast<const char*>(f.data), size_t(f.size));
        } else if (!TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 2, &value)) {
            continue;
        }
        // The cap leaves room for the item headers, so the sizes written below fit in 32 bits.
        if (value.size() > 0x7FFFFFFF - 64)
            return false;
        // Each item is 24 bytes longer than its value: an 8-byte item header, an 8-byte data
        // header, the indicator and a zero word.
        putBe32(items, uint32_t(value.size() + 24));
        items.append(itemType(f.id), 4);
        putBe32(items, uint32_t(value.size() + 16));
        items += "data";
        putBe32(items, indicator);
        putBe32(items, 0);
        items += value;
    }
    // 62 bytes are fixed: the udta header (8), the meta header with version/flags (12), the hdlr
    // box (34) and the ilst header (8).
    const uint64_t total = uint64_t(items.size()) + 62;
    if (total > 0x7FFFFFFF)
        return false;
    udta->clear();
    putBe32(*udta, uint32_t(total));
    *udta += "udta";
    // The meta size covers everything after udta's header.
    putBe32(*udta, uint32_t(total - 8));
    *udta += "meta";
    putBe32(*udta, 0);
    putBe32(*udta, 34);
    *udta += "hdlr";
    putBe32(*udta, 0);
    putBe32(*udta, 0);
    *udta += "mdirappl";
    udta->append(10, '\0');
    // ilst holds its 8-byte header plus the items, which is total minus the 54 bytes in front of
    // it.
    putBe32(*udta, uint32_t(total - 54));
    *udta += "ilst";
    *udta += items;
    return true;
}

bool Mp4TagHandler::WriteMovieSize(int64_t size)
{
    std::string field;
    // A moov with a 64-bit header keeps its size in the 8 bytes after the type. Otherwise the size
    // is the first 4 bytes, which fail when the new size exceeds 32 bits.
    if (m_moovExtra) {
        putBe64(field, uint64_t(size));
        return m_stream->SeekTo(m_moovOffset + 8) && m_stream->WriteFully(field.data(), 8);
    }
    if (size > UINT32_MAX)
        return false;
    putBe32(field, uint32_t(size));
    return m_stream->SeekTo(m_moovOffset) && m_stream->WriteFully(field.data(), 4);
}

bool Mp4TagHandler::AdjustChunkOffsets(int64_t delta)
{
    const int64_t moovEnd = m_moovOffset + m_moovSize;
    // This runs after the moov size has been updated, so moovEnd is the new end. When moov ends
    // the file, no chunk data lies after it to move.
    if (delta == 0 || moovEnd >= m_stream->GetSize())
        return true; // nothing behind the movie box moves
    const int64_t contentStart = m_moovOffset + 8 + m_moovExtra;
    // Returns the first direct child of parent with the given type.
    auto find = [&](const StreamBox& parent, const char* type, StreamBox* found) {
        const int64_t end = parent.offset + parent.size;
        StreamBox b;
        for (int64_t pos = parent.offset + parent.header; readBox(m_stream, pos, end, &b); pos += b.size) {
            if (std::memcmp(b.type, type, 4) == 0) {
                *found = b;
                return true;
            }
        }
        return false;
    };
    StreamBox trak;
    // The walk reads the stream after the new udta has been written, so it finds the tables at
    // their current positions.
    for (int64_t pos = contentStart; readBox(m_stream, pos, moovEnd, &trak); pos += trak.size) {
        if (std::memcmp(trak.type, "trak", 4) != 0)
            continue;
        StreamBox mdia, minf, stbl;
        if (!find(trak, "mdia", &mdia) || !find(mdia, "minf", &minf) || !find(minf, "stbl", &stbl))
            continue;
        const int64_t end = stbl.offset + stbl.size;
        StreamBox table;
        bool found = false;
        for (int64_t p = stbl.offset + stbl.header; readBox(m_stream, p, end, &table); p += table.size) {
            if (!std::memcmp(table.type, "stco", 4) || !std::memcmp(table.type, "co64", 4)) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        const bool wide = !std::memcmp(table.type, "co64", 4);
        std::string box;
        if (!ReadStreamBytes(m_stream, table.offset, table.size, &box) || box.size() < size_t(table.header) + 8)
            return false;
        const size_t first = size_t(table.header) + 8;
        // The entry count follows the table's version/flags word, and the entries start right
        // after it.
        const uint64_t count = be32(bytes(box) + table.header + 4);
        const size_t width = wide ? 8 : 4;
        // A table claiming more entries than its box holds fails the whole write.
        if (count > (box.size() - first) / width)
            return false; // a table that claims more entries than its box holds
        bool changed = false;
        for (uint64_t i = 0; i < count; ++i) {
            const size_t at = first + size_t(i) * width;
            const uint64_t value = wide ? be64(bytes(box) + at) : be32(bytes(box) + at);
            // Only offsets past the moov start are shifted. Example: with moov at 1000 and a delta
            // of +100, a chunk at 50000 becomes 50100 and a chunk at 500 stays.
            if (int64_t(value) <= m_moovOffset)
                continue;
            const int64_t moved = int64_t(value) + delta;
            // A shifted offset must stay non-negative, and within 32 bits in an stco table.
            if (moved < 0 || (!wide && moved > int64_t(UINT32_MAX)))
                return false;
            std::string v;
            if (wide)
                putBe64(v, uint64_t(moved));
            else
                putBe32(v, uint32_t(moved));
            box.replace(at, width, v);
            changed = true;
        }
        // A table is written back whole, and only when an entry changed.
        if (changed && (!m_stream->SeekTo(table.offset) || !m_stream->WriteFully(box.data(), int32_t(box.size()))))
            return false;
    }
    return true;
}

int32_t Mp4TagHandler::Write()
{
    // Returns -1 on failure, 1 when there is nothing to write or remove, and 0 when the file was
    // changed.
    if (!m_stream || !m_fields)
        return -1;
    m_fields->PruneForWrite(keepId);
    std::string udta;
    if (m_fields->Count() == 0) {
        // With no fields, an existing udta is replaced by the empty string, which removes it from
        // the file.
        if (!m_udtaSize)
            return 1;
    } else if (!BuildUserData(&udta)) {
        return -1;
    } else if (m_udtaSize <= UINT32_MAX && int64_t(udta.size()) + 8 <= m_udtaSize) {
        // A free box takes up the rest of the old user data: nothing behind it moves,
        // and the file is changed in place.
        const int64_t spare = m_udtaSize - int64_t(udta.size());
        // Example: an old udta of 500 bytes and a new one of 300 gives a 200-byte free box. udta
        // is padded to 500 and its own size field is rewritten to 500, so the free box becomes its
        // last child and delta is 0.
        putBe32(udta, uint32_t(spare));
        udta += "free";
        udta.resize(size_t(m_udtaSize), '\0');
        std::string size;
        putBe32(size, uint32_t(m_udtaSize));
        udta.replace(0, 4, size);
    }
    const int64_t oldSize = m_udtaSize;
    // Without an old udta, the new box is inserted at moov's end, and the moov size below grows to
    // take it in.
    const int64_t offset = m_udtaSize ? m_udtaOffset : m_moovOffset + m_moovSize;
    const int64_t delta = int64_t(udta.size()) - oldSize;
    // The old span is passed as an int32_t, so a larger old udta fails here.
    if (oldSize > INT32_MAX)
        return -1;
    // The new box first, then the movie size and the chunk offsets: all of them one
    // change of the stream, committed together (see TagFileStream).
    if (WriteStreamRegion(m_stream, offset, int32_t(oldSize), udta.data(), int32_t(udta.size())) != 0)
        return -1;
    // moov grows or shrinks by exactly the change in udta's length.
    const int64_t moovSize = m_moovSize + delta;
    if (!WriteMovieSize(moovSize))
        return -1;
    m_moovSize = moovSize;
    if (!AdjustChunkOffsets(delta))
        return -1;
    // A removed box leaves offset and size at 0, so the next Write inserts again at the moov end.
    m_udtaOffset = udta.empty() ? 0 : offset;
    m_udtaSize = int64_t(udta.size());
    return 0;
}
