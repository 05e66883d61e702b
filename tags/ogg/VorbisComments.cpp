/*
 * Reads and writes the Vorbis comment block: a little-endian vendor length and vendor string, a
 * comment count, then length-prefixed "KEY=value" comments whose keys map to field ids through
 * kKeys. Covers travel as base64 text of a FLAC picture block body. When parsing gets `held`, the
 * buffer that owns the block, a cover's base64 is decoded only when it is asked for. When
 * building, a picture body is given a MIME type and the size and depth read from the image's own
 * header.
 */
#include "tags/ogg/VorbisComments.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/sync/Base64.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace tagbytes;

namespace {

// Values longer than this are skipped, and parsing goes on with the next comment.
constexpr uint32_t kMaxValue = 8 * 1024 * 1024;

struct Key
{
    const char* name;
    int32_t id;
};

// The first key of each id is the one written.
const Key kKeys[] = {
    {"TITLE", TagFieldTitle},     {"ARTIST", TagFieldArtist},   {"AUTHOR", TagFieldArtist},
    {"PERFORMER", TagFieldArtist}, {"ALBUM", TagFieldAlbum},    {"GENRE", TagFieldGenre},
    {"DATE", TagFieldYear},       {"YEAR", TagFieldYear},       {"TRACKNUMBER", TagFieldTrack},
    {"COMMENT", TagFieldComment}, {"DESCRIPTION", TagFieldComment}, {"COPYRIGHT", TagFieldCopyright},
    {"LYRICIST", TagFieldLyrics}, {"METADATA_BLOCK_PICTURE", TagFieldPicture},
};

// Returns the first name in kKeys with this id, so Artist is written as ARTIST and Year as DATE.
const char* keyOf(int32_t id)
{
    for (const Key& k : kKeys)
        if (k.id == id)
            return k.name;
    return nullptr;
}

struct Geometry
{
    uint32_t width = 0, height = 0, depth = 0;
};

// Reads width, height and bits per pixel from a PNG IHDR, a GIF screen descriptor, a BMP info
// header or a JPEG SOF0 segment. Any other data, or a header cut short, leaves zeros.
Geometry imageGeometry(const uint8_t* p, size_t n)
{
    Geometry g;
    if (n >= 16 && p[0] == 0x89 && !std::memcmp(p + 1, "PNG", 3)) {
        size_t pos = 8;
        while (pos + 8 <= n) {
            const uint32_t len = be32(p + pos);
            if (!std::memcmp(p + pos + 4, "IHDR", 4)) {
                if (pos + 18 <= n) {
                    g.width = be32(p + pos + 8);
                    g.height = be32(p + pos + 12);
                    const uint32_t bits = p[pos + 16];
                    const uint32_t type = p[pos + 17];
                    // Channels per PNG color type: 2 gives 3, 4 gives 2, 6 gives 4, and any other
                    // type gives 1. For example, 8-bit type 6 gives a depth of 32.
                    const uint32_t channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
                    g.depth = bits * channels;
                }
                break;
            }
            // A chunk is 12 bytes plus its data; the walk stops when the next chunk would run past
            // the buffer.
            if (len > n - pos - 12)
                break;
            pos += 12 + len;
        }
    } else if (n >= 11 && !std::memcmp(p, "GIF", 3)) {
        g.width = le16(p + 6);
        g.height = le16(p + 8);
        // The low three bits of the packed field hold the color resolution minus one, so 7 gives 8
        // bits.
        g.depth = (p[10] & 7) + 1;
    } else if (n >= 30 && p[0] == 'B' && p[1] == 'M') {
        g.width = le32(p + 18);
        g.height = le32(p + 22);
        g.depth = p[28];
    } else if (n > 5 && p[0] == 0xFF && p[1] == 0xD8) {
        size_t pos = 2;
        while (pos + 4 <= n && p[pos] == 0xFF) {
            const uint8_t marker = p[pos + 1];
            const uint32_t len = be16(p + pos + 2);
            if (marker == 0xC0) {
                if (pos + 2 + 8 <= n) {
                    // Depth is taken as three components times the sample precision, so a
                    // precision of 8 gives 24.
                    g.depth = 3u * p[pos + 4];
                    g.height = be16(p + pos + 5);
                    g.width = be16(p + pos + 7);
                }
                break;
            }
            // A segment length below 2 would not move `pos` forward, so the walk stops.
            if (len < 2)
                break;
            pos += 2 + len;
        }
    }
    return g;
}

bool validAt(const uint8_t* block, size_t length, size_t pos, size_t need)
{
    (void)block;
    // Compares by subtraction so that `pos + need` cannot overflow.
    return pos <= length && need <= length - pos;
}

} // namespace

const char* DefaultVorbisVendor(int32_t kind)
{
    if (kind == VorbisCommentsOfVorbis)
        return "Xiph.Org libVorbis I 20120203 (Omnipresent)";
    if (kind == VorbisCommentsOfFlac)
        return "reference libFLAC 1.2.1 20070917";
    return "libnone";
}

// Body layout: picture type 3, MIME length and MIME, an empty description, width, height, depth, a
// color count of 0, then the data length and the data, all big-endian.
std::string BuildFlacPicture(const void* image, int32_t size)
{
    const auto* p = static_cast<const uint8_t*>(image);
    const char* mime = TagPictureMime(image, size);
    if (!mime)
        mime = "image/jpeg";
    const Geometry g = imageGeometry(p, size_t(size));
    std::string b;
    putBe32(b, 3);
    putBe32(b, uint32_t(std::strlen(mime)));
    b += mime;
    putBe32(b, 0);
    putBe32(b, g.width);
    putBe32(b, g.height);
    putBe32(b, g.depth);
    putBe32(b, 0);
    putBe32(b, uint32_t(size));
    b.append(static_cast<const char*>(image), size_t(size));
    return b;
}

// Skips the 4-byte type, the MIME and the description, then the 16 bytes of geometry and colors,
// and reads the declared length. With "image/png" and no description, the offset is 4+4+9+4+16+4 =
// 41.
bool FlacPictureHead(const uint8_t* b, size_t length, size_t* offset, uint32_t* declared)
{
    size_t pos = 4;
    if (!validAt(b, length, 0, 8))
        return false;
    const uint32_t mime = be32(b + pos);
    pos += 4;
    if (!validAt(b, length, pos, size_t(mime) + 4))
        return false;
    pos += mime;
    const uint32_t desc = be32(b + pos);
    pos += 4;
    // The 20 bytes after the description are the four geometry fields and the length field.
    if (!validAt(b, length, pos, size_t(desc) + 20))
        return false;
    pos += desc + 16;
    *declared = be32(b + pos);
    *offset = pos + 4;
    return true;
}

bool ParseFlacPicture(const uint8_t* b, size_t length, size_t* offset, size_t* size)
{
    uint32_t declared;
    if (!FlacPictureHead(b, length, offset, &declared))
        return false;
    *size = std::min<size_t>(declared, length - *offset);
    return *size > 0;
}

namespace {

// A picture comment whose decoding waits until the picture is asked for: its base64
// text stays in the block `held` keeps. False when it cannot wait (line breaks inside,
// or a head too long for the first look), so the caller decodes it now.
bool addDeferredPicture(TagFieldSet* fields, int32_t slot, const std::shared_ptr<const std::string>& held,
                        const uint8_t* value, size_t length)
{
    const char* text = reinterpret_cast<const char*>(value);
    if (std::memchr(text, '\n', length) || std::memchr(text, '\r', length))
        return false;
    // Trailing '=' padding is dropped. Any '=' before the end makes the text unfit for deferral.
    size_t chars = length;
    while (chars > 0 && text[chars - 1] == '=')
        --chars;
    if (std::memchr(text, '=', chars))
        return false;
    // The decoded size from the character count; for example, 8 characters give 6 bytes.
    const size_t total = chars * 6 / 8;
    uint8_t head[1024];
    // At most 1364 characters, a multiple of 4, which decode to no more than 1023 bytes and so fit
    // `head`.
    const size_t look = std::min<size_t>(chars, sizeof head / 3 * 4) / 4 * 4;
    const int32_t got = Base64Decode(text, int32_t(look), head, int32_t(sizeof head));
    size_t at;
    uint32_t declared;
    if (got < 8 || !FlacPictureHead(head, size_t(got), &at, &declared) || at >= total)
        return false;
    const size_t size = std::min<size_t>(declared, total - at);
    if (size == 0)
        return true; // nothing to show, as when decoded at once
    const size_t offset = size_t(value - bytes(*held));
    // The lambda owns a copy of `held`, so the block outlives the parse. On each request it
    // decodes the whole text again and copies `n` bytes from the picture start.
    fields->AddDeferred(slot, TagFieldPicture, int32_t(size), [held, offset, length, at](void* dst, int32_t n) {
        std::vector<uint8_t> decoded(length * 3 / 4 + 3);
        const int32_t got = Base64Decode(held->data() + offset, int32_t(length), decoded.data(), int32_t(decoded.size()));
        if (got < 0 || size_t(got) < at + size_t(n))
            return false;
        std::memcpy(dst, decoded.data() + at, size_t(n));
        return true;
    });
    return true;
}

} // namespace

int32_t ParseVorbisComments(TagFieldSet* fields, const uint8_t* block, int32_t slot, int32_t length, std::string* vendor,
                            const std::shared_ptr<const std::string>& held)
{
    if (!fields || !block || length <= 3)
        return -1;
    const size_t n = size_t(length);
    const uint32_t vendorLength = le32(block);
    // The 4-byte length, the vendor and the 4-byte count must all fit; otherwise nothing is read.
    if (n < 8 || vendorLength > n - 8)
        return -1;
    if (vendor)
        vendor->assign(reinterpret_cast<const char*>(block + 4), vendorLength);
    size_t pos = 4 + vendorLength;
    const uint32_t count = le32(block + pos);
    pos += 4;
    // Stops at `count` comments or once fewer than 4 bytes remain. An overrunning length, a
    // comment without "=" or an empty value also stops it. Fields already added stay, and the
    // result is still 0.
    for (uint32_t i = 0; i < count && pos + 4 <= n; ++i) {
        const uint32_t len = le32(block + pos);
        pos += 4;
        if (len > n - pos)
            break;
        const uint8_t* c = block + pos;
        pos += len;
        const void* eq = std::memchr(c, '=', len);
        if (!eq)
            break; // a comment without "=" ends the block
        const size_t keyLength = size_t(static_cast<const uint8_t*>(eq) - c);
        if (keyLength + 1 == len)
            break; // an empty value ends the block too
        const size_t valueLength = len - keyLength - 1;
        const uint8_t* value = c + keyLength + 1;
        if (valueLength > kMaxValue)
            continue;
        char key[33] = {};
        std::memcpy(key, c, std::min<size_t>(keyLength, 32));
        int32_t id = -1;
        for (const Key& k : kKeys) {
            // Keys match case-insensitively; a key longer than 32 bytes matches none and is
            // skipped.
            if (keyLength <= 32 && ::strcasecmp(key, k.name) == 0) {
                id = k.id;
                break;
            }
        }
        if (id < 0)
            continue;
        if (id == TagFieldPicture) {
            // Without `held`, or when deferral refuses, the picture is decoded here; a block that
            // fails to parse adds nothing.
            if (held && addDeferredPicture(fields, slot, held, value, valueLength))
                continue;
            std::vector<uint8_t> decoded(valueLength * 3 / 4 + 3);
            const int32_t got = Base64Decode(reinterpret_cast<const char*>(value), int32_t(valueLength),
                                             decoded.data(), int32_t(decoded.size()));
            size_t at, size;
            if (got >= 8 && ParseFlacPicture(decoded.data(), size_t(got), &at, &size))
                fields->AddBinary(slot, TagFieldPicture, int32_t(size), decoded.data() + at);
            continue;
        }
        fields->AddText(slot, id, TagFieldSet::Utf8, value, int32_t(valueLength));
    }
    return 0;
}

int32_t ReadVorbisComments(TagFieldSet* fields, ITagStream* stream, int32_t slot, int32_t length)
{
    if (!fields || !stream || length <= 3)
        return -1;
    std::string block(size_t(length), '\0');
    if (!stream->ReadFully(&block[0], length))
        return -1;
    // No `held` is passed, so pictures are decoded at once.
    return ParseVorbisComments(fields, bytes(block), slot, length);
}

int32_t BuildVorbisComments(const TagFieldSet* fields, const std::string& vendor, int32_t kind, std::string* block)
{
    if (!fields || !block)
        return -1;
    const std::string v = vendor.empty() ? std::string(DefaultVorbisVendor(kind)) : vendor;
    block->clear();
    putLe32(*block, uint32_t(v.size()));
    *block += v;
    std::string comments;
    uint32_t count = 0;
    for (int32_t i = 0; i < fields->Count(); ++i) {
        const TagField f = fields->Get(i);
        // Fields outside the Vorbis ids, and fields with no data, are left out and not counted.
        if (f.id < 0 || f.id > TagFieldPicture || f.size <= 0)
            continue;
        std::string comment = keyOf(f.id);
        comment += '=';
        if (f.id == TagFieldPicture) {
            // FLAC stores covers in its own picture block, so they are not written here.
            if (kind == VorbisCommentsOfFlac)
                continue;
            const std::string picture = BuildFlacPicture(f.data, f.size);
            // Leaves room for the base64 text: 100 picture bytes need 136 characters, and the
            // buffer has 141.
            std::string text(picture.size() * 4 / 3 + 8, '\0');
            const int32_t n = Base64Encode(picture.data(), int32_t(picture.size()), &text[0], int32_t(text.size()));
            if (n < 0)
                continue;
            text.resize(size_t(n));
            comment += text;
        } else {
            std::string text;
            if (!TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 2, &text))
                continue;
            comment += text;
        }
        // Keeps the whole block within INT32_MAX, so the size returned as int32_t stays positive.
        if (comment.size() > 0x7FFFFFFF - block->size() - comments.size())
            return -1;
        putLe32(comments, uint32_t(comment.size()));
        comments += comment;
        ++count;
    }
    // The count is written after the loop because it covers only the comments that were actually
    // written.
    putLe32(*block, count);
    *block += comments;
    return int32_t(block->size());
}
