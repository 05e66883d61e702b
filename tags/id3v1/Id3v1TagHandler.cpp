/*
 * Reads and writes the 128-byte ID3v1 trailer, which holds title, artist and album at 30 bytes
 * each, a 4-byte year, a comment of 28 or 30 bytes, a track byte when the byte before it is zero,
 * and a genre byte. Loading adds one entry per field to the shared set, decoding text as
 * Legacy8Bit. Writing prunes the set to the ID3v1 ids and encodes text to GBK. It then overwrites
 * the old trailer or appends a new one, and cuts the trailer off when no entry is left.
 */
#include "tags/id3v1/Id3v1TagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagRegion.h"

#include <cstring>
#include <string>

namespace {

bool readTrailer(ITagStream* s, uint8_t* tag)
{
    const int64_t size = s->GetSize();
    return size >= 128 && s->SeekTo(size - 128) && s->ReadFully(tag, 128) && std::memcmp(tag, "TAG", 3) == 0;
}

// Counts up to the first zero byte or `max`, whichever comes first.
int32_t fieldLength(const uint8_t* p, int32_t max)
{
    int32_t n = 0;
    while (n < max && p[n])
        ++n;
    return n;
}

// Keeps ids up to TagFieldComment in enum order.
bool keepId(int32_t id)
{
    return id <= TagFieldComment;
}

// Copies GBK text into a fixed field without splitting a two-byte character.
void place(uint8_t* field, int32_t room, const std::string& text, uint8_t fill)
{
    std::memset(field, fill, size_t(room));
    int32_t n = 0;
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t len = int32_t(text.size());
    while (n < len) {
        // A high byte with a byte after it is taken as a pair. For example, with room 30, 29 ASCII
        // bytes followed by a pair stop at 29, because 29+2 > 30.
        const int32_t step = t[n] >= 0x80 && n + 1 < len ? 2 : 1;
        if (n + step > room)
            break;
        n += step;
    }
    std::memcpy(field, t, size_t(n));
}

} // namespace

Id3v1TagHandler::Id3v1TagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotId3v1)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

int32_t Id3v1TagHandler::LoadTag()
{
    uint8_t tag[128];
    if (!readTrailer(m_stream, tag))
        return 0;
    const struct { int32_t id, offset, length; } texts[] = {
        {TagFieldTitle, 3, 30}, {TagFieldArtist, 33, 30}, {TagFieldAlbum, 63, 30}, {TagFieldYear, 93, 4}};
    for (const auto& t : texts)
        m_fields->AddText(m_slot, t.id, TagFieldSet::Legacy8Bit, tag + t.offset, fieldLength(tag + t.offset, t.length));
    int32_t commentLength = 30;
    // A zero at byte 125 marks version 1.1: byte 126 is the track and the comment shrinks to 28
    // bytes.
    if (tag[125] == 0) {
        commentLength = 28;
        if (tag[126])
            m_fields->AddTrackNumber(m_slot, tag[126]);
    }
    int32_t n = fieldLength(tag + 97, commentLength);
    // Trailing spaces are trimmed because the writer fills the comment field with spaces.
    while (n > 0 && tag[97 + n - 1] == ' ')
        --n;
    m_fields->AddText(m_slot, TagFieldComment, TagFieldSet::Legacy8Bit, tag + 97, n);
    m_fields->AddGenreNumber(m_slot, tag[127]);
    return 0;
}

int32_t Id3v1TagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    uint8_t old[128];
    const bool hasTag = readTrailer(m_stream, old);
    const int64_t size = m_stream->GetSize();
    if (size < 0)
        return -1;

    // Byte 125 starts as a space so that the comment keeps 30 bytes unless a track is stored. 255
    // in the genre byte means no genre was placed.
    uint8_t tag[128] = {'T', 'A', 'G'};
    tag[125] = ' ';
    tag[127] = 255;
    m_fields->PruneForWrite(keepId);
    bool placed = false;
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        const auto* text = static_cast<const uint32_t*>(f.data);
        // Any entry, even one that encodes to nothing, counts as something to write.
        placed = true;
        if (f.id == TagFieldGenre) {
            const int32_t g = TagFieldSet::GenreIndexOf(text);
            // A name that is not found is stored as genre 12.
            tag[127] = uint8_t(g >= 0 ? g : 12);
            continue;
        }
        if (f.id == TagFieldTrack) {
            const int32_t n = TagFieldSet::ParseNumber(text);
            if (n >= 0 && n <= 255) {
                tag[126] = uint8_t(n);
                tag[125] = 0;
            }
            continue;
        }
        std::string gbk;
        if (!TagFieldSet::EncodeText(text, 1, &gbk))
            gbk.clear();
        switch (f.id) {
        case TagFieldTitle: place(tag + 3, 30, gbk, 0); break;
        case TagFieldArtist: place(tag + 33, 30, gbk, 0); break;
        case TagFieldAlbum: place(tag + 63, 30, gbk, 0); break;
        case TagFieldYear: place(tag + 93, 4, gbk, 0); break;
        // The comment width depends on whether a track entry has already cleared byte 125.
        case TagFieldComment: place(tag + 97, tag[125] == 0 ? 28 : 30, gbk, ' '); break;
        default: break;
        }
    }
    if (!placed) {
        if (!hasTag)
            return 1;
        // With no entry left, an existing trailer is cut off by replacing its 128 bytes with none.
        return ResizeStreamRegion(m_stream, size - 128, 128, 0);
    }
    // When no comment reached byte 124 and no track was set, the space fill at 125 is cleared to
    // zero.
    if (tag[124] == 0 && tag[125] == ' ' && tag[126] == 0)
        tag[125] = 0;
    const int64_t at = hasTag ? size - 128 : size;
    if (m_stream->SeekTo(at) && m_stream->WriteFully(tag, 128))
        return 0;
    if (!hasTag)
        m_stream->SetSize(size); // take back a partly appended tag
    return -1;
}
