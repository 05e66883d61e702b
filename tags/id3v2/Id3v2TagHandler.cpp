/*
 * Reads ID3v2 tags of versions up to 4 from the start of a stream into the shared field set, and
 * writes them back as version 3 tags. ReadTag first tries readFramesInPlace, which fetches frame
 * headers from the stream and leaves picture bytes in the file behind deferred loaders. For
 * unsynchronised or overclaimed tags, tags with an extended header, or after a failed read,
 * ReadTag removes those entries and parses the tag body in memory. Both walkers map frame names
 * through kFrames and mapFrame and pass frame data to readFrame or its in-place equivalent.
 * m_tagLength, set on load and after each write, is the length of the region at the stream's start
 * that the next write replaces.
 */
#include "tags/id3v2/Id3v2TagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace tagbytes;

namespace {

// Caps every text value and picture read from a frame, at 8 MiB.
constexpr int32_t kMaxValue = 8 * 1024 * 1024;

// `v3` is the four-letter name used for versions 3 and 4, and the one written; `v2` is the
// three-letter name of version 2.2.
struct FrameName
{
    int32_t id;
    const char* v3;
    const char* v2;
};

const FrameName kFrames[] = {
    {TagFieldTitle, "TIT2", "TT2"},     {TagFieldArtist, "TPE1", "TP1"},
    {TagFieldAlbum, "TALB", "TAL"},     {TagFieldGenre, "TCON", "TCO"},
    {TagFieldYear, "TYER", "TYE"},      {TagFieldTrack, "TRCK", "TRK"},
    {TagFieldComment, "COMM", "COM"},   {TagFieldCopyright, "TCOP", "TCR"},
    {TagFieldLyrics, "USLT", "ULT"},    {TagFieldPicture, "APIC", "PIC"},
    {TagFieldAlbumArtist, "TPE2", "TP2"}, {TagFieldComposer, "TCOM", "TCM"},
    {TagFieldDisc, "TPOS", "TPA"},
};

enum class FrameKind { Text, Comment, Picture, Object };

// Compares only the first 3 or 4 bytes of `name`. Names missing from kFrames are accepted only as
// GEOB/GEO objects, or as TDRC read as the year in versions 3 and 4; TDRC is never written back
// under that name.
bool mapFrame(const char* name, int version, int32_t* id, FrameKind* kind)
{
    const size_t len = version <= 2 ? 3 : 4;
    for (const FrameName& f : kFrames) {
        if (std::memcmp(name, version <= 2 ? f.v2 : f.v3, len) == 0) {
            *id = f.id;
            *kind = f.id == TagFieldComment || f.id == TagFieldLyrics ? FrameKind::Comment
                : f.id == TagFieldPicture ? FrameKind::Picture : FrameKind::Text;
            return true;
        }
    }
    *id = TagFieldPicture;
    *kind = FrameKind::Object;
    if (std::memcmp(name, version <= 2 ? "GEO" : "GEOB", len) == 0)
        return true;
    if (version > 2 && std::memcmp(name, "TDRC", 4) == 0) {
        *id = TagFieldYear;
        *kind = FrameKind::Text;
        return true;
    }
    return false;
}

// Undoes unsynchronisation: every FF 00 pair stands for FF.
std::string resync(const uint8_t* p, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out += char(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0)
            ++i;
    }
    return out;
}

// Frame names are capital letters and digits.
bool isFrameName(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
            return false;
    return true;
}

// Where the byte at `pos` of the resynchronised text came from in `raw`.
size_t rawOffset(const std::string& raw, size_t pos)
{
    size_t from = 0;
    for (size_t out = 0; out < pos && from < raw.size(); ++out) {
        if (uint8_t(raw[from]) == 0xFF && from + 1 < raw.size() && raw[from + 1] == 0)
            ++from;
        ++from;
    }
    return from;
}

// Skips a string ended by a zero unit; returns the position behind it.
size_t skipString(const uint8_t* p, size_t pos, size_t end, int encoding)
{
    // Encodings 1 and 2 are UTF-16, so their terminator is two zero bytes read at unit steps from
    // `pos`; all others end at one zero byte.
    const size_t unit = encoding == 1 || encoding == 2 ? 2 : 1;
    while (pos + unit <= end) {
        const bool zero = unit == 1 ? p[pos] == 0 : (p[pos] == 0 && p[pos + 1] == 0);
        pos += unit;
        if (zero)
            return pos;
    }
    // An unterminated string takes everything up to `end`.
    return end;
}

void addText(TagFieldSet* set, int32_t slot, int32_t id, int encodingByte, const uint8_t* p, size_t n)
{
    if (n < 1 || n > size_t(kMaxValue))
        return;
    int32_t encoding;
    // A byte-order mark overrides the frame's encoding byte and is stripped from the text.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        encoding = TagFieldSet::Utf8;
        p += 3;
        n -= 3;
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        encoding = TagFieldSet::Utf16BE;
        p += 2;
        n -= 2;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        encoding = TagFieldSet::Utf16LE;
        p += 2;
        n -= 2;
    } else {
        // Bytes 0, 2 and 3 map to their encodings; any other byte is passed as Undecided8Bit,
        // which AddText resolves.
        switch (encodingByte) {
        case 0: encoding = TagFieldSet::Legacy8Bit; break;
        case 2: encoding = TagFieldSet::Utf16BE; break;
        case 3: encoding = TagFieldSet::Utf8; break;
        default: encoding = TagFieldSet::Undecided8Bit; break;
        }
    }
    set->AddText(slot, id, encoding, p, int32_t(n));
}

// Where the image bytes of a picture or object frame start; 0 when the frame's head
// (type, description, file name) does not end inside the n bytes.
size_t pictureStart(const uint8_t* p, size_t n, int version, FrameKind kind)
{
    if (n < 1)
        return 0;
    const int enc = p[0];
    size_t pos = 1;
    if (kind == FrameKind::Picture) {
        // In version 2.2 the format is a fixed 3 bytes with no terminator, followed by the type
        // byte.
        if (version <= 2) {
            if (n - pos < 4)
                return 0;
            pos += 4; // image format and picture type
        } else {
            const void* zero = std::memchr(p + pos, 0, n - pos);
            if (!zero)
                return 0;
            pos = size_t(static_cast<const uint8_t*>(zero) - p) + 1;
            // A MIME string that ends at the last byte leaves no room for the type byte.
            if (pos >= n)
                return 0;
            pos += 1; // picture type
        }
        pos = skipString(p, pos, n, enc);
    } else {
        const void* zero = std::memchr(p + pos, 0, n - pos);
        pos = zero ? size_t(static_cast<const uint8_t*>(zero) - p) + 1 : n;
        pos = skipString(p, pos, n, enc); // file name
        pos = skipString(p, pos, n, enc); // description
    }
    return pos < n ? pos : 0;
}

// An object frame holds a picture only when its MIME type says so.
bool isImageObject(const uint8_t* p, size_t n)
{
    // The MIME type starts after the encoding byte, and the comparison ignores case.
    return n >= 7 && ::strncasecmp(reinterpret_cast<const char*>(p + 1), "image/", 6) == 0;
}

void readFrame(TagFieldSet* set, int32_t slot, int version, int32_t id, FrameKind kind, const uint8_t* p, size_t n)
{
    if (n < 1)
        return;
    const int enc = p[0];
    size_t pos = 1;
    switch (kind) {
    case FrameKind::Text:
        addText(set, slot, id, enc, p + pos, n - pos);
        return;
    case FrameKind::Comment:
        // A comment or lyrics frame has a 3-byte language and a description before its text; only
        // the text is added.
        if (n - pos < 3)
            return;
        pos = skipString(p, pos + 3, n, enc);
        addText(set, slot, id, enc, p + pos, n - pos);
        return;
    case FrameKind::Object:
        if (!isImageObject(p, n))
            return;
        [[fallthrough]];
    case FrameKind::Picture:
        pos = pictureStart(p, n, version, kind);
        if (pos == 0)
            return;
        break;
    }
    const size_t size = n - pos;
    // A frame whose data ends right after its head, or is larger than kMaxValue, adds nothing.
    if (size >= 1 && size <= size_t(kMaxValue))
        set->AddBinary(slot, TagFieldPicture, int32_t(size), p + pos);
}

bool keepId(int32_t id)
{
    // Drops only TagFieldGrouping; PruneForWrite also removes empty and repeated entries and
    // unrecognised pictures.
    return id != TagFieldGrouping;
}

const char* frameName(int32_t id)
{
    for (const FrameName& f : kFrames)
        if (f.id == id)
            return f.v3;
    return nullptr;
}

} // namespace

Id3v2TagHandler::Id3v2TagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotId3v2)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

int32_t Id3v2TagHandler::LoadTag()
{
    // The load always asks for in-place reading, so pictures that can stay deferred do.
    m_tagLength = ReadTag(m_stream, m_fields, m_slot, true);
    return 0;
}

namespace {

// The usual tag (no unsynchronisation, no larger claim than the file holds) read frame
// by frame from the stream, so a picture's bytes can stay in the file until asked for.
// False when the tag needs the whole-tag reading.
bool readFramesInPlace(ITagStream* stream, TagFieldSet* fields, int32_t slot, int version, int64_t size)
{
    const size_t end = size_t(size);
    auto fetch = [stream](size_t at, size_t length, std::string* out) {
        return ReadStreamBytes(stream, 10 + int64_t(at), int64_t(length), out);
    };
    std::string chunk;
    size_t pos = 0;
    const size_t headerSize = version <= 2 ? 6 : 10;
    while (pos + headerSize <= end) {
        if (!fetch(pos, headerSize, &chunk))
            return false;
        const uint8_t* fh = bytes(chunk);
        int64_t frameSize;
        int formatFlags = 0;
        if (version <= 2) {
            frameSize = be24(fh + 3);
            if (!fh[0] && !fh[1] && !fh[2])
                break;
        } else {
            frameSize = version == 4 ? synchsafe(fh + 4) : int64_t(be32(fh + 4));
            formatFlags = fh[9];
            if (!fh[0] && !fh[1] && !fh[2] && !fh[3])
                break;
        }
        // A frame that overruns the tag ends the walk, keeping what was read before it.
        if (frameSize < 0 || pos + headerSize + uint64_t(frameSize) > end)
            break;
        size_t dataStart = pos + headerSize;
        pos = dataStart + size_t(frameSize);
        int32_t id;
        FrameKind kind;
        if (frameSize == 0 || !mapFrame(reinterpret_cast<const char*>(fh), version, &id, &kind))
            continue;
        size_t dataSize = size_t(frameSize);
        if (version == 3) {
            // In version 3, flag 0x80 is compression and 0x40 is encryption, so such frames are
            // skipped; 0x20 adds a group byte.
            if (formatFlags & 0xC0)
                continue;
            if (formatFlags & 0x20) {
                if (dataSize < 1)
                    continue;
                ++dataStart;
                --dataSize;
            }
        } else if (version == 4) {
            // In version 4, 0x08 and 0x04 mark compression and encryption, 0x40 adds a group byte,
            // and 0x01 adds a 4-byte data length.
            if (formatFlags & 0x0C)
                continue;
            if (formatFlags & 0x40) {
                if (dataSize < 1)
                    continue;
                ++dataStart;
                --dataSize;
            }
            if (formatFlags & 0x01) {
                if (dataSize < 4)
                    continue;
                dataStart += 4;
                dataSize -= 4;
            }
        }
        // An unsynchronised frame's file bytes differ from its content, so it cannot be deferred
        // and is read whole and resynced below.
        const bool resyncFrame = version == 4 && (formatFlags & 0x02);
        if ((kind == FrameKind::Picture || kind == FrameKind::Object) && !resyncFrame) {
            // Only the head of the frame: the image itself stays in the file.
            const size_t head = std::min<size_t>(dataSize, 1024);
            if (!fetch(dataStart, head, &chunk))
                return false;
            const uint8_t* p = bytes(chunk);
            if (kind == FrameKind::Object && !isImageObject(p, head))
                continue;
            const size_t at = pictureStart(p, head, version, kind);
            // When the head is not found within the first 1024 bytes of a longer frame, the frame
            // falls through to be fetched and parsed whole. When the whole frame was fetched and
            // has no head, nothing is added.
            if (at > 0 || head == dataSize) {
                const size_t length = at > 0 ? dataSize - at : 0;
                if (length >= 1 && length <= size_t(kMaxValue)) {
                    // The offset is absolute: 10 header bytes plus the data position within the
                    // tag.
                    const int64_t offset = 10 + int64_t(dataStart + at);
                    fields->AddDeferred(slot, TagFieldPicture, int32_t(length), [stream, offset](void* dst, int32_t n) {
                        return stream->SeekTo(offset) && stream->ReadFully(dst, n);
                    });
                }
                continue;
            }
        }
        if (!fetch(dataStart, dataSize, &chunk))
            return false;
        if (resyncFrame)
            chunk = resync(bytes(chunk), chunk.size());
        readFrame(fields, slot, version, id, kind, bytes(chunk), chunk.size());
    }
    // Returns true even after an early break; false means only that a read failed.
    return true;
}

} // namespace

// Returns the tag's length from the start of the stream, or 0 when there is no readable header.
// Entries read so far stay in `fields` even when a shorter length is returned.
int64_t Id3v2TagHandler::ReadTag(ITagStream* stream, TagFieldSet* fields, int32_t slot, bool inPlace)
{
    uint8_t h[10];
    if (!stream || !fields || !stream->SeekTo(0) || !stream->ReadFully(h, 10) || std::memcmp(h, "ID3", 3) != 0)
        return 0;
    const int version = h[3];
    const int flags = h[5];
    const int64_t size = synchsafe(h + 6);
    if (version > 4 || size < 0)
        return 0;
    // For example, a size of 1000 with flag 0x10 gives 1000 + 10 + 10 = 1020.
    const int64_t tagLength = size + 10 + (version >= 3 && (flags & 0x10) ? 10 : 0);

    // A tag may claim more than the file holds: read what is there, every frame
    // checked against it. Such a tag's length is where its frames and their padding
    // end, never its claim: the claim is the room a write keeps for the new tag.
    const int64_t fileSize = stream->GetSize();
    // For example, a size of 1000 in a 500-byte file gives 490 available bytes, and the tag is
    // overclaimed.
    const int64_t available = std::max<int64_t>(0, std::min<int64_t>(size, fileSize - 10));
    const bool overclaimed = size > available;
    // Without readable frames only the header is surely the tag's.
    const int64_t unreadLength = overclaimed ? 10 : tagLength;
    if (inPlace && !overclaimed && !(flags & 0x80) && !(flags & 0x40) && version >= 2) {
        const int32_t before = fields->Count();
        if (readFramesInPlace(stream, fields, slot, version, size))
            return tagLength;
        // Removes the entries the failed in-place pass added, so the whole-tag pass does not add
        // them twice.
        while (fields->Count() > before)
            fields->Remove(fields->Count() - 1);
    }
    std::string raw;
    if (!ReadStreamBytes(stream, 10, available, &raw))
        return unreadLength;
    // Tag-wide unsynchronisation is undone here for versions up to 3; for version 4 it is undone
    // per frame below.
    const bool resynced = version <= 3 && (flags & 0x80);
    std::string body = resynced ? resync(bytes(raw), raw.size()) : std::move(raw);
    // When resynced, `raw` was not moved from and still holds the file bytes; otherwise `body` is
    // those bytes.
    const std::string& original = resynced ? raw : body;
    // In version 2.2, flag 0x40 is compression.
    if (version <= 2 && (flags & 0x40))
        return unreadLength; // a compressed 2.2 tag has no defined layout
    const uint8_t* b = bytes(body);
    const size_t end = body.size();

    size_t pos = 0;
    // The version 3 extended header size excludes its own 4 bytes, so 6 gives pos 10; the version
    // 4 synchsafe size includes them.
    if (version >= 3 && (flags & 0x40)) {
        if (end < 4)
            return unreadLength;
        if (version == 3) {
            pos = 4 + size_t(be32(b));
        } else {
            const int64_t ext = synchsafe(b);
            if (ext < 0)
                return unreadLength;
            pos = size_t(ext);
        }
        if (pos > end)
            return unreadLength;
    }

    const size_t headerSize = version <= 2 ? 6 : 10;
    while (pos + headerSize <= end) {
        const uint8_t* fh = b + pos;
        int64_t frameSize;
        int formatFlags = 0;
        if (version <= 2) {
            frameSize = be24(fh + 3);
            if (!fh[0] && !fh[1] && !fh[2])
                break; // padding
        } else {
            frameSize = version == 4 ? synchsafe(fh + 4) : int64_t(be32(fh + 4));
            formatFlags = fh[9];
            if (!fh[0] && !fh[1] && !fh[2] && !fh[3])
                break; // padding
        }
        if (frameSize < 0 || pos + headerSize + uint64_t(frameSize) > end)
            break;
        // Only in an overclaimed tag does an implausible name end the walk, since the bytes may
        // belong to the audio.
        if (overclaimed && !isFrameName(fh, version <= 2 ? 3 : 4))
            break; // the audio behind the tag's real end
        const size_t dataStart = pos + headerSize;
        pos = dataStart + size_t(frameSize);

        int32_t id;
        FrameKind kind;
        if (frameSize == 0 || !mapFrame(reinterpret_cast<const char*>(fh), version, &id, &kind))
            continue;

        const uint8_t* data = b + dataStart;
        size_t dataSize = size_t(frameSize);
        std::string frameData;
        if (version == 3) {
            if (formatFlags & 0xC0)
                continue; // compressed or encrypted: nothing readable here
            if (formatFlags & 0x20) { // group id
                if (dataSize < 1)
                    continue;
                ++data;
                --dataSize;
            }
        } else if (version == 4) {
            if (formatFlags & 0x0C)
                continue; // compressed or encrypted
            if (formatFlags & 0x40) {
                if (dataSize < 1)
                    continue;
                ++data;
                --dataSize;
            }
            if (formatFlags & 0x01) { // data length indicator
                if (dataSize < 4)
                    continue;
                data += 4;
                dataSize -= 4;
            }
            // Version 4 applies unsynchronisation per frame, either by the frame flag or by the
            // tag-wide flag.
            if ((formatFlags & 0x02) || (flags & 0x80)) {
                frameData = resync(data, dataSize);
                data = bytes(frameData);
                dataSize = frameData.size();
            }
        }
        readFrame(fields, slot, version, id, kind, data, dataSize);
    }
    if (!overclaimed)
        return tagLength;
    // `pos` counts resynced bytes, so it is mapped back to the raw bytes before the padding is
    // measured.
    size_t rawEnd = resynced ? rawOffset(original, pos) : pos;
    // For example, frames ending at raw offset 400 followed by 50 zero bytes give a tag length of
    // 10 + 450.
    while (rawEnd < original.size() && original[rawEnd] == '\0')
        ++rawEnd; // padding
    return 10 + int64_t(rawEnd);
}

// Starts with a version 3 header whose size is zero and is filled in at the end. Text frames use
// encoding byte 1 with UTF-16LE text behind a FF FE mark, and comments and lyrics get a language
// and an empty description. A picture gets its MIME type, type byte 3 and a fixed description.
bool Id3v2TagHandler::BuildTag(std::string* tag)
{
    tag->assign("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    // Only the first 3 bytes of the code are written.
    const char* language = TagFieldSet::LocaleLanguageCode();
    if (!language)
        language = "eng";
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        std::string frame;
        if (f.id == TagFieldPicture) {
            // Write has already pruned pictures without a recognised signature, so a MIME type is
            // found here.
            const char* mime = TagPictureMime(f.data, f.size);
            frame += '\x01';
            frame.append(mime, std::strlen(mime) + 1);
            frame += '\x03';
            frame.append("\xFF\xFE\x65\x00\x00\x00", 6);
            frame.append(static_cast<const char*>(f.data), size_t(f.size));
        } else {
            std::string text;
            if (!TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 3, &text))
                continue;
            // Target 3 ends with a two-byte zero unit, which frame text does not carry.
            text.resize(text.size() - 2); // no terminator
            frame += '\x01';
            if (f.id == TagFieldComment || f.id == TagFieldLyrics) {
                frame.append(language, 3);
                frame.append("\xFF\xFE\x00\x00", 4);
            }
            frame.append("\xFF\xFE", 2);
            frame += text;
        }
        // A frame this large could not fit within the tag's 28-bit synchsafe size.
        if (frame.size() > 0x0FFFFFFF)
            return false;
        std::string header(frameName(f.id), 4);
        putBe32(header, uint32_t(frame.size()));
        // The two frame flag bytes are zero.
        header.append(2, '\0');
        *tag += header;
        *tag += frame;
    }
    if (tag->size() - 10 > 0x0FFFFFFF)
        return false; // more than the synchsafe size can say
    std::string size;
    putSynchsafe(size, uint32_t(tag->size() - 10));
    tag->replace(6, 4, size);
    return true;
}

int32_t Id3v2TagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    m_fields->PruneForWrite(keepId);
    // WriteStreamRegion and ResizeStreamRegion take 32-bit lengths.
    if (m_tagLength > INT32_MAX)
        return -1;
    if (m_fields->Count() == 0) {
        if (m_tagLength == 0)
            return 1;
        // With no entries left, the old tag region is removed entirely.
        if (ResizeStreamRegion(m_stream, 0, int32_t(m_tagLength), 0) != 0)
            return -1;
        m_tagLength = 0;
        return 0;
    }
    std::string tag;
    if (!BuildTag(&tag))
        return -1;
    // For example, a new 700-byte tag replacing a 1000-byte one gets 300 zero bytes, and its size
    // field is rewritten to 990.
    if (tag.size() < size_t(m_tagLength)) {
        // The rest of the old tag becomes padding: the audio stays where it is, so the
        // file is rewritten in place instead of moved.
        tag.resize(size_t(m_tagLength), '\0');
        std::string size;
        putSynchsafe(size, uint32_t(tag.size() - 10));
        tag.replace(6, 4, size);
    }
    // Replaces the old m_tagLength bytes at the start of the stream; when m_tagLength is 0, the
    // tag is inserted in front of the audio.
    if (WriteStreamRegion(m_stream, 0, int32_t(m_tagLength), tag.data(), int32_t(tag.size())) != 0)
        return -1;
    m_tagLength = int64_t(tag.size());
    return 0;
}
