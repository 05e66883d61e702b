/*
 * Reads and rewrites the metadata objects of an ASF header object. LoadTag walks the top-level
 * objects once. It decodes the content description, the extended content descriptors and the
 * metadata library records inside the header extension, and routes each named value through
 * AddNamedValue into the shared field set. Write rereads the header bytes, copies the objects that
 * hold no metadata, builds fresh metadata objects from the pruned fields and, when the result
 * fits, pads back to the old header size so the media data stays where it is. m_headerSize,
 * m_objectCount and m_tagBytes carry what LoadTag found into Write, which updates them after a
 * successful write.
 */
#include "tags/asf/AsfTagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/id3v2/Id3v2TagHandler.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagMemoryStream.h"
#include "tags/stream/TagRegion.h"

#include <cstring>
#include <strings.h>
#include <vector>

using namespace tagbytes;

namespace {

// Metadata library values longer than this are stepped over on load, not added.
constexpr uint32_t kMaxValue = 8 * 1024 * 1024;
// Caps how much of a claimed header size is read into memory; LoadTag stores the capped size as
// m_headerSize.
constexpr int64_t kMaxHeader = 256 * 1024 * 1024;

// GUIDs as stored: the first three groups little-endian.
struct Guid
{
    uint8_t b[16];
};

// The 64-bit d holds the last eight bytes, written most significant first after the three
// little-endian groups, so each constant compares bytewise with file data through is().
constexpr Guid guid(uint32_t a, uint16_t b, uint16_t c, uint64_t d)
{
    return Guid{{uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24), uint8_t(b), uint8_t(b >> 8),
                 uint8_t(c), uint8_t(c >> 8), uint8_t(d >> 56), uint8_t(d >> 48), uint8_t(d >> 40), uint8_t(d >> 32),
                 uint8_t(d >> 24), uint8_t(d >> 16), uint8_t(d >> 8), uint8_t(d)}};
}

constexpr Guid kHeader = guid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kFileProperties = guid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr Guid kContentDescription = guid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kExtendedContent = guid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
constexpr Guid kHeaderExtension = guid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365);
constexpr Guid kExtensionReserved = guid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE600C00C205365);
constexpr Guid kMetadataLibrary = guid(0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054);
constexpr Guid kPadding = guid(0x1806D474, 0xCADF, 0x4509, 0xA4BA9AABCB96AAE8);

// Compares the 16 bytes at p; the caller must make sure 16 bytes are readable there.
bool is(const uint8_t* p, const Guid& g)
{
    return std::memcmp(p, g.b, 16) == 0;
}

std::string guidBytes(const Guid& g)
{
    return std::string(reinterpret_cast<const char*>(g.b), 16);
}

// Indexed by field id. An id whose entry is null has no extended content descriptor name and is
// never written as one. AddNamedValue searches all ten entries for the name it reads.
const char* const kNames[] = {nullptr, nullptr, "WM/AlbumTitle", "WM/Genre", "WM/Year", "WM/TrackNumber",
                              nullptr, nullptr, "WM/Lyrics", "WM/Picture"};

// A UTF-16LE text with its zero terminator, cut to at most `limit` bytes.
std::string utf16(const TagField& f, size_t limit = 65534)
{
    std::string out;
    TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 3, &out);
    // Example: 70000 encoded bytes with the default limit are cut to 65532, one more unit goes if
    // it is a high surrogate, and the two-byte terminator brings the total back to at most 65534,
    // which fits the 16-bit lengths of the content description.
    if (out.size() > limit) {
        out.resize(limit - 2);
        if (out.size() >= 2) {
            const uint32_t last = le16(bytes(out) + out.size() - 2);
            if (last >= 0xD800 && last < 0xDC00)
                out.resize(out.size() - 2); // no half of a surrogate pair
        }
        out.append(2, '\0');
    }
    return out;
}

// Widens each byte to one 16-bit unit, so only ASCII names come out right, and adds the zero
// terminator: "WM/Genre" gives 18 bytes.
std::string utf16Name(const char* name)
{
    std::string out;
    for (const char* p = name; *p; ++p)
        putLe16(out, uint8_t(*p));
    putLe16(out, 0);
    return out;
}

// Skips a UTF-16 string up to and including its zero unit.
size_t skipUtf16(const uint8_t* p, size_t pos, size_t end)
{
    // With no zero unit before end, the whole rest is skipped and end is returned.
    while (pos + 2 <= end) {
        const bool zero = !p[pos] && !p[pos + 1];
        pos += 2;
        if (zero)
            return pos;
    }
    return end;
}

// Builds a WM/Picture byte-array value: one type byte, the 32-bit picture size, the MIME type
// string, an empty description string that is just its terminator, then the picture bytes.
// AddNamedValue reads the same layout back.
std::string pictureValue(const TagField& f)
{
    std::string v;
    v += '\x03';
    putLe32(v, uint32_t(f.size));
    v += utf16Name(TagPictureMime(f.data, f.size));
    putLe16(v, 0);
    v.append(static_cast<const char*>(f.data), size_t(f.size));
    return v;
}

// Passed to PruneForWrite: fields with ids above TagFieldPicture are dropped before writing.
bool keepId(int32_t id)
{
    return id <= TagFieldPicture;
}

} // namespace

// The load result goes to *result when a pointer is given; the handler is built either way.
AsfTagHandler::AsfTagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotAsf)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

// Maps one named value from the extended content or metadata library to a field id by
// case-insensitive name, then decodes it by its ASF type. Empty values and unknown names are
// ignored.
void AsfTagHandler::AddNamedValue(const std::string& name, int type, const uint8_t* value, size_t size)
{
    if (size == 0)
        return;
    // An embedded ID3 value is parsed as an ID3v2 tag from a private copy of the bytes, and its
    // fields go into the same set and slot.
    if (!::strcasecmp(name.c_str(), "ID3")) {
        std::string copy(reinterpret_cast<const char*>(value), size);
        TagMemoryStream tag(&copy[0], int32_t(copy.size()));
        Id3v2TagHandler::ReadTag(&tag, m_fields, m_slot);
        return;
    }
    int32_t id = -1;
    // The first matching name in kNames gives the id, so the table index is the field id.
    for (int32_t i = 0; i < 10 && id < 0; ++i)
        if (kNames[i] && !::strcasecmp(name.c_str(), kNames[i]))
            id = i;
    // WM/Track counts from zero, so its value is shifted up by one below: a stored 4 gives track
    // 5.
    const bool zeroBased = !::strcasecmp(name.c_str(), "WM/Track");
    if (zeroBased)
        id = TagFieldTrack;
    if (!::strcasecmp(name.c_str(), "WM/GenreID"))
        id = TagFieldGenre;
    if (!::strcasecmp(name.c_str(), "WM/ProviderCopyright"))
        id = TagFieldCopyright;
    if (id < 0)
        return;
    // Types 2 to 5 are read as numbers. number() reads up to the first four bytes little-endian,
    // so an eight-byte value keeps only its low 32 bits.
    const bool numeric = type >= 2 && type <= 5;
    auto number = [&] {
        uint32_t n = 0;
        for (size_t i = 0; i < size && i < 4; ++i)
            n |= uint32_t(value[i]) << (8 * i);
        return n;
    };
    if (id == TagFieldTrack && numeric) {
        m_fields->AddTrackNumber(m_slot, int32_t(number() + (zeroBased ? 1 : 0)));
    } else if (zeroBased) {
        // A textual WM/Track is read as UTF-16LE units up to the first zero, and the four appended
        // zero bytes make sure one exists. Only leading digits count, so "07" gives track 8 and
        // text with no digits gives 0 + 1 = 1.
        std::string text(reinterpret_cast<const char*>(value), size);
        text.append(4, '\0');
        std::vector<uint32_t> chars;
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            const uint32_t c = le16(bytes(text) + i);
            chars.push_back(c);
            if (!c)
                break;
        }
        m_fields->AddTrackNumber(m_slot, TagFieldSet::ParseNumber(chars.data()) + 1);
    } else if (id == TagFieldGenre && numeric) {
        m_fields->AddGenreNumber(m_slot, int32_t(number()));
    } else if (id == TagFieldPicture) {
        // The value must hold the type byte and the 32-bit length. The MIME and description
        // strings are then skipped to reach the picture bytes.
        if (size < 5)
            return;
        const uint32_t length = le32(value + 1);
        size_t pos = skipUtf16(value, 5, size);
        pos = skipUtf16(value, pos, size);
        if (pos + 2 > size)
            return;
        // The declared picture length is capped at the bytes that remain after the two strings.
        m_fields->AddBinary(m_slot, TagFieldPicture, int32_t(std::min<size_t>(length, size - pos)), value + pos);
    } else {
        // Other names carry UTF-16LE text; AddText stops at the first zero unit.
        m_fields->AddText(m_slot, id, TagFieldSet::Utf16LE, value, int32_t(size));
    }
}

// Returns -1 when the stream does not start with an ASF header object or the header's size or
// object count is unusable. Otherwise it returns 0, and whatever fields could be decoded have been
// added.
int32_t AsfTagHandler::LoadTag()
{
    uint8_t h[30];
    if (!m_stream->SeekTo(0) || !m_stream->ReadFully(h, 30) || !is(h, kHeader))
        return -1;
    // The header object's own fields: total size at 16 and object count at 24. Child objects start
    // at 30.
    const uint64_t size = le64(h + 16);
    const uint32_t count = le32(h + 24);
    if (size <= 29 || count == 0)
        return -1;
    m_headerSize = int64_t(std::min<uint64_t>(size, uint64_t(kMaxHeader)));
    m_objectCount = count;
    std::string header;
    // A file shorter than the header's claimed size is read only as far as it goes, and the object
    // walk then stops at that shorter end.
    const int64_t readable = std::min<int64_t>(m_headerSize, m_stream->GetSize());
    if (!ReadStreamBytes(m_stream, 0, readable, &header))
        return 0;
    const uint8_t* p = bytes(header);
    const size_t end = header.size();

    // Reduces a UTF-16LE name to ASCII, with every other unit becoming '?', stopping at a zero
    // unit or at length. AddNamedValue matches names in this form.
    auto name16 = [&](size_t at, size_t length) {
        std::string n;
        for (size_t i = 0; i + 1 < length; i += 2) {
            const uint32_t c = le16(p + at + i);
            if (!c)
                break;
            n += c < 0x80 ? char(c) : '?';
        }
        return n;
    };

    size_t pos = 30;
    // Each object starts with its GUID and 64-bit size. The walk stops at the declared count, at
    // the first size under 24 or running past the read bytes, or when fewer than 24 bytes remain.
    for (uint32_t i = 0; i < count && pos + 24 <= end; ++i) {
        const uint64_t objSize = le64(p + pos + 16);
        if (objSize < 24 || objSize > end - pos)
            break;
        const size_t objEnd = pos + size_t(objSize);
        const uint8_t* o = p + pos;
        if (is(o, kContentDescription) && objSize > 33) {
            // m_tagBytes sums the sizes of the metadata objects found; Write only tests it for
            // zero.
            m_tagBytes += int64_t(objSize);
            size_t at = pos + 34;
            const int32_t ids[] = {TagFieldTitle, TagFieldArtist, TagFieldCopyright, TagFieldComment};
            for (int k = 0; k < 4; ++k) {
                const size_t length = le16(o + 24 + 2 * k);
                if (length > objEnd - at)
                    break;
                if (length)
                    m_fields->AddText(m_slot, ids[k], TagFieldSet::Utf16LE, p + at, int32_t(length));
                at += length;
            }
        } else if (is(o, kExtendedContent) && objSize > 25) {
            m_tagBytes += int64_t(objSize);
            // Descriptor layout: 16-bit name length, name, 16-bit type, 16-bit value length,
            // value.
            const uint32_t descriptors = le16(o + 24);
            size_t at = pos + 26;
            for (uint32_t d = 0; d < descriptors && at + 2 <= objEnd; ++d) {
                const size_t nameLength = le16(p + at);
                // Requires the name and the type and value-length fields after it to lie inside
                // the object before any of them is read.
                if (nameLength + 6 > objEnd - at - 2)
                    break;
                const std::string name = name16(at + 2, nameLength);
                at += 2 + nameLength;
                const int type = int(le16(p + at));
                const size_t valueLength = le16(p + at + 2);
                at += 4;
                if (valueLength > objEnd - at)
                    break;
                AddNamedValue(name, type, p + at, valueLength);
                at += valueLength;
            }
        } else if (is(o, kHeaderExtension) && objSize > 45) {
            // Extension data starts at 46, after the 18 bytes that Write keeps as they are. Its
            // 32-bit size at 42 is capped by the object end, and the inner objects are walked like
            // the outer ones.
            const size_t dataEnd = std::min<size_t>(objEnd, pos + 46 + size_t(le32(o + 42)));
            size_t in = pos + 46;
            while (in + 24 <= dataEnd) {
                const uint64_t innerSize = le64(p + in + 16);
                if (innerSize < 24 || innerSize > dataEnd - in)
                    break;
                const size_t innerEnd = in + size_t(innerSize);
                if (is(p + in, kMetadataLibrary)) {
                    m_tagBytes += int64_t(innerSize);
                    const uint32_t records = innerSize > 25 ? le16(p + in + 24) : 0;
                    size_t at = in + 26;
                    // Each record has a 12-byte head: two 16-bit fields not read here, then a
                    // 16-bit name length, a 16-bit type and a 32-bit value length, followed by the
                    // name and the value.
                    for (uint32_t r = 0; r < records && at + 12 <= innerEnd; ++r) {
                        const size_t nameLength = le16(p + at + 4);
                        const int type = int(le16(p + at + 6));
                        const uint32_t valueLength = le32(p + at + 8);
                        at += 12;
                        // The second test subtracts nameLength only after the first has shown that
                        // the name fits, so it cannot wrap.
                        if (nameLength > innerEnd - at || valueLength > innerEnd - at - nameLength)
                            break;
                        const std::string name = name16(at, nameLength);
                        at += nameLength;
                        if (valueLength >= 1 && valueLength <= kMaxValue)
                            AddNamedValue(name, type, p + at, valueLength);
                        at += valueLength;
                    }
                }
                in = innerEnd;
            }
        }
        pos = objEnd;
    }
    return 0;
}

// Returns -1 on failure, 1 when there is nothing to write and nothing was loaded, and 0 after the
// header has been replaced.
int32_t AsfTagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    // After pruning, each id appears at most once, so the loop below sees at most one value per
    // content description slot and descriptor name.
    m_fields->PruneForWrite(keepId);
    if (m_fields->Count() == 0 && !m_tagBytes)
        return 1;
    std::string old;
    // The header is reread whole, so the rewrite starts from the current bytes. Only its size and
    // object count come from LoadTag.
    if (m_headerSize > INT32_MAX || !ReadStreamBytes(m_stream, 0, m_headerSize, &old) || !is(bytes(old), kHeader))
        return -1;
    const uint8_t* p = bytes(old);

    // The first 30 bytes are copied; the size at 16 and the count at 24 are filled in at the end.
    std::string header = old.substr(0, 30);
    uint32_t count = 0;
    // Offset of the file properties object in the new header. 0 means none, since no object can
    // start inside the first 30 bytes.
    size_t fileProperties = 0;
    // Default 18 bytes for a new header extension: the GUID and a 16-bit 6. They are replaced by
    // the file's own bytes when it already has an extension.
    std::string extensionReserved = guidBytes(kExtensionReserved) + std::string("\x06\x00", 2);
    std::string extensionObjects;
    bool hadExtension = false;
    size_t pos = 30;
    // Objects without metadata are copied in their order. The description, extended content and
    // padding objects are dropped and rebuilt, and the header extension is taken apart here and
    // put back later.
    for (uint32_t i = 0; i < m_objectCount && pos + 24 <= old.size(); ++i) {
        const uint64_t objSize = le64(p + pos + 16);
        if (objSize < 24 || objSize > old.size() - pos)
            return -1; // a header we cannot walk is not rewritten
        const uint8_t* o = p + pos;
        if (is(o, kHeaderExtension) && objSize >= 46) {
            hadExtension = true;
            extensionReserved = old.substr(pos + 24, 18);
            // Inner objects other than the metadata library are kept. The library is rebuilt only
            // for a large picture, so its other records are not carried over.
            const size_t dataEnd = std::min<size_t>(pos + size_t(objSize), pos + 46 + size_t(le32(o + 42)));
            for (size_t in = pos + 46; in + 24 <= dataEnd;) {
                const uint64_t innerSize = le64(p + in + 16);
                if (innerSize < 24 || innerSize > dataEnd - in)
                    break;
                if (!is(p + in, kMetadataLibrary))
                    extensionObjects += old.substr(in, size_t(innerSize));
                in += size_t(innerSize);
            }
        } else if (!is(o, kContentDescription) && !is(o, kExtendedContent) && !is(o, kPadding)) {
            // At least 92 bytes are needed to reach past the 32-bit value at offset 88 that is
            // read later.
            if (is(o, kFileProperties) && objSize >= 92)
                fileProperties = header.size();
            header += old.substr(pos, size_t(objSize));
            ++count;
        }
        pos += size_t(objSize);
    }

    // Content description: the first entry of title, author, copyright, description.
    std::string strings[4];
    const int32_t cdIds[] = {TagFieldTitle, TagFieldArtist, TagFieldCopyright, TagFieldComment};
    bool anyDescription = false;
    std::string descriptors;
    uint32_t descriptorCount = 0;
    std::string bigPicture;
    // Each field fills its content description slot and, when kNames has a name for its id, also
    // becomes one extended content descriptor.
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        for (int k = 0; k < 4; ++k) {
            if (f.id == cdIds[k]) {
                strings[k] = utf16(f);
                anyDescription = true;
            }
        }
        if (f.id >= TagFieldAlbumArtist || !kNames[f.id])
            continue;
        std::string value = f.id == TagFieldPicture ? pictureValue(f) : utf16(f);
        // A descriptor's value length is 16-bit, so a picture value above 65535 bytes goes to the
        // metadata library, whose length is 32-bit.
        if (f.id == TagFieldPicture && value.size() > 65535) {
            bigPicture = value;
            continue;
        }
        const std::string name = utf16Name(kNames[f.id]);
        putLe16(descriptors, uint32_t(name.size()));
        descriptors += name;
        // Type 1 marks the picture as bytes; 0 marks UTF-16 text.
        putLe16(descriptors, f.id == TagFieldPicture ? 1 : 0);
        putLe16(descriptors, uint32_t(value.size()));
        descriptors += value;
        ++descriptorCount;
    }
    if (anyDescription) {
        std::string cd = guidBytes(kContentDescription);
        // A zero size is written first and patched once the object is complete; each object below
        // does the same.
        putLe64(cd, 0);
        for (int k = 0; k < 4; ++k)
            putLe16(cd, uint32_t(strings[k].size()));
        // The fifth length is written as 0, with no string after it.
        putLe16(cd, 0);
        for (int k = 0; k < 4; ++k)
            cd += strings[k];
        setLe32(cd, 16, uint32_t(cd.size()));
        header += cd;
        ++count;
    }
    if (descriptorCount) {
        std::string ecd = guidBytes(kExtendedContent);
        putLe64(ecd, 0);
        putLe16(ecd, descriptorCount);
        ecd += descriptors;
        setLe32(ecd, 16, uint32_t(ecd.size()));
        header += ecd;
        ++count;
    }
    if (!bigPicture.empty()) {
        const std::string name = utf16Name("WM/Picture");
        std::string ml = guidBytes(kMetadataLibrary);
        putLe64(ml, 0);
        // One record: two zero 16-bit fields, then the name length, type 1 and the 32-bit value
        // length, in the layout LoadTag reads.
        putLe16(ml, 1);
        putLe16(ml, 0);
        putLe16(ml, 0);
        putLe16(ml, uint32_t(name.size()));
        putLe16(ml, 1);
        putLe32(ml, uint32_t(bigPicture.size()));
        ml += name;
        ml += bigPicture;
        setLe32(ml, 16, uint32_t(ml.size()));
        extensionObjects += ml;
    }
    // A file that had a header extension keeps one: readers may expect it.
    if (hadExtension || !extensionObjects.empty()) {
        std::string he = guidBytes(kHeaderExtension);
        putLe64(he, 0);
        he += extensionReserved;
        putLe32(he, uint32_t(extensionObjects.size()));
        he += extensionObjects;
        setLe32(he, 16, uint32_t(he.size()));
        header += he;
        ++count;
    }
    // Example: an old header of 4096 bytes and a new one of 3000 get a padding object of 1096
    // bytes, the 24-byte head plus 1072 zeros. A gap under 24 bytes cannot hold a padding object,
    // and the header then changes size.
    if (int64_t(header.size()) + 24 <= m_headerSize) {
        // A padding object takes up the rest of the old header: the data stays where it
        // is and the file is changed in place; the next write finds the room again.
        std::string padding = guidBytes(kPadding);
        putLe64(padding, uint64_t(m_headerSize - int64_t(header.size())));
        padding.resize(size_t(m_headerSize) - header.size(), '\0');
        header += padding;
        ++count;
    }
    if (header.size() > size_t(INT32_MAX))
        return -1;
    // Nonzero when the header grows or shrinks; the region write then moves the data behind it,
    // and the recorded file size shifts by the same amount.
    const int64_t delta = int64_t(header.size()) - m_headerSize;
    std::string field;
    putLe64(field, uint64_t(header.size()));
    header.replace(16, 8, field);
    field.clear();
    putLe32(field, count);
    header.replace(24, 4, field);
    // Applies only when bit 0 of the 32-bit value at offset 88 is clear. Offset 40 holds the file
    // size.
    if (fileProperties && !(le32(bytes(header) + fileProperties + 88) & 1)) {
        // The recorded size becomes the size of the file after the write. Other taggers
        // grow the header and leave the old size, short of the file: that is mended. A
        // size beyond the file's (cut short, or a damaged field) is not rewritten.
        const uint64_t recorded = le64(bytes(header) + fileProperties + 40);
        const int64_t actual = m_stream->GetSize();
        int64_t newSize = 0;
        if (actual < m_headerSize || recorded > uint64_t(actual) || __builtin_add_overflow(actual, delta, &newSize))
            return -1;
        field.clear();
        putLe64(field, uint64_t(newSize));
        header.replace(fileProperties + 40, 8, field);
    }
    if (WriteStreamRegion(m_stream, 0, int32_t(m_headerSize), header.data(), int32_t(header.size())) != 0)
        return -1;
    // The state follows the written header, so another Write without a reload works on it;
    // m_tagBytes becomes a 0 or 1 flag.
    m_headerSize = int64_t(header.size());
    m_objectCount = count;
    m_tagBytes = anyDescription || descriptorCount || !bigPicture.empty() ? 1 : 0;
    return 0;
}
