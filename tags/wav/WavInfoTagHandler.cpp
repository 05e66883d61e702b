/*
 * Reads and rewrites the LIST/INFO chunk of a RIFF WAVE stream. LoadTag walks the top-level chunks
 * to find the list and any JUNK right behind it, then turns each known INFO subchunk into a text
 * field. Write rebuilds the list with BuildChunk and replaces the old region, reusing the old
 * list's and JUNK's room when the new list fits so the audio does not move, then fixes the RIFF
 * size. The offsets and lengths LoadTag records are what Write relies on and updates.
 */
#include "tags/wav/WavInfoTagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBufferedStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"

#include <cstring>

using namespace tagbytes;

namespace {

// Longest INFO value read, 8 MiB; larger subchunks are skipped.
constexpr uint32_t kMaxValue = 8 * 1024 * 1024;

struct InfoId
{
    const char* name;
    int32_t id;
};

// The first name of each id is the one written.
const InfoId kIds[] = {
    {"INAM", TagFieldTitle}, {"TITL", TagFieldTitle}, {"IART", TagFieldArtist}, {"IPRD", TagFieldAlbum},
    {"IGNR", TagFieldGenre}, {"GENR", TagFieldGenre}, {"ICRD", TagFieldYear}, {"YEAR", TagFieldYear},
    {"IPRT", TagFieldTrack}, {"ITRK", TagFieldTrack}, {"TRCK", TagFieldTrack}, {"ICMT", TagFieldComment},
    {"CMNT", TagFieldComment}, {"COMM", TagFieldComment}, {"ICOP", TagFieldCopyright},
};

int32_t infoId(const uint8_t* name)
{
    for (const InfoId& i : kIds)
        if (std::memcmp(name, i.name, 4) == 0)
            return i.id;
    return -1;
}

const char* infoName(int32_t id)
{
    for (const InfoId& i : kIds)
        if (i.id == id)
            return i.name;
    return nullptr;
}

bool keepId(int32_t id)
{
    // Write keeps only fields whose id is at most TagFieldCopyright.
    return id <= TagFieldCopyright;
}

} // namespace

WavInfoTagHandler::WavInfoTagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotWavInfo)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

int32_t WavInfoTagHandler::LoadTag()
{
    TagBufferedStream in(m_stream);
    uint8_t h[12];
    if (!in.SeekTo(0) || !in.ReadFully(h, 12) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
        return -1;
    const uint32_t riffSize = le32(h + 4);
    // Chunks are walked inside what the RIFF size says and what the file holds.
    const int64_t end = std::min<int64_t>(int64_t(riffSize) + 8, in.GetSize());
    int64_t pos = 12;
    while (pos + 8 <= end) {
        uint8_t c[12];
        if (!in.SeekTo(pos) || !in.ReadFully(c, 8))
            break;
        const int64_t size = le32(c + 4);
        if (pos + 8 + size > end)
            break;
        // Only the first LIST chunk of type INFO is used; its recorded length includes the 8-byte
        // chunk header.
        if (std::memcmp(c, "LIST", 4) == 0 && size >= 4 && in.ReadFully(c + 8, 4) && std::memcmp(c + 8, "INFO", 4) == 0) {
            m_infoOffset = pos;
            m_infoLength = size + 8;
            // Room a JUNK chunk right behind it keeps, which the next write may use.
            if (!(size & 1) && pos + 8 + size + 8 <= end && in.SeekTo(pos + 8 + size) && in.ReadFully(c, 8)
                && std::memcmp(c, "JUNK", 4) == 0 && pos + 16 + size + le32(c + 4) <= end)
                m_junkLength = 8 + int64_t(le32(c + 4));
            break;
        }
        // Chunk bodies are padded to an even length, hence the added odd byte.
        pos += 8 + size + (size & 1);
    }
    m_riffSize = riffSize;
    if (!m_infoLength)
        return 0;

    const int64_t infoEnd = m_infoOffset + m_infoLength;
    pos = m_infoOffset + 12;
    while (pos + 8 <= infoEnd) {
        uint8_t c[8];
        if (!in.SeekTo(pos) || !in.ReadFully(c, 8))
            break;
        const int64_t size = le32(c + 4);
        if (pos + 8 + size > infoEnd)
            break;
        const int32_t id = infoId(c);
        if (id >= 0 && size >= 1 && size <= kMaxValue) {
            std::string value(size_t(size), '\0');
            if (!in.ReadFully(&value[0], int32_t(size)))
                break;
            // strlen cuts the value at its first NUL, dropping the terminator and pad.
            m_fields->AddText(m_slot, id, TagFieldSet::Legacy8Bit, value.data(), int32_t(std::strlen(value.c_str())));
        }
        pos += 8 + size + (size & 1);
    }
    return 0;
}

void WavInfoTagHandler::BuildChunk(std::string* chunk)
{
    // The list size at bytes 4-7 is a placeholder until every subchunk is in.
    chunk->assign("LIST\0\0\0\0INFO", 12);
    for (int32_t i = 0; i < m_fields->Count(); ++i) {
        const TagField f = m_fields->Get(i);
        std::string text;
        if (!TagFieldSet::EncodeText(static_cast<const uint32_t*>(f.data), 1, &text))
            continue;
        // Each value gets a NUL and, when that makes it odd, a pad byte, so every subchunk stays
        // even.
        text += '\0';
        if (text.size() & 1)
            text += '\0';
        chunk->append(infoName(f.id), 4);
        putLe32(*chunk, uint32_t(text.size()));
        *chunk += text;
    }
    setLe32(*chunk, 4, uint32_t(chunk->size() - 8));
}

int32_t WavInfoTagHandler::Write()
{
    if (!m_stream || !m_fields)
        return -1;
    m_fields->PruneForWrite(keepId);
    if (m_infoLength > INT32_MAX)
        return -1;
    std::string chunk;
    int64_t offset = m_infoOffset;
    if (m_fields->Count() == 0) {
        // 1 means nothing to write: no fields and no list on disk.
        if (!m_infoLength)
            return 1;
    } else {
        BuildChunk(&chunk);
        // A list that did not exist is placed at the end of the RIFF data.
        if (!m_infoLength)
            offset = int64_t(m_riffSize) + 8;
    }
    // A new list that fits the old one's room (with the JUNK behind it) leaves the rest
    // as a JUNK chunk: the audio stays in place and so does the file.
    const int64_t listLength = int64_t(chunk.size());
    int64_t oldLength = m_infoLength;
    // E.g. old list 200, JUNK 100, new list 150: 158 <= 300, so the region is 300 bytes, the new
    // JUNK holds 300 - 150 - 8 = 142 and the file keeps its size.
    if (!chunk.empty() && m_infoLength && listLength + 8 <= m_infoLength + m_junkLength) {
        oldLength = m_infoLength + m_junkLength;
        chunk.append("JUNK", 4);
        putLe32(chunk, uint32_t(oldLength - listLength - 8));
        chunk.resize(size_t(oldLength), '\0');
    } else if (!chunk.empty() && listLength > m_infoLength) {
        // A larger list that does not fit replaces the old JUNK too.
        oldLength = m_infoLength + m_junkLength;
    }
    if (oldLength > INT32_MAX)
        return -1;
    const int64_t delta = int64_t(chunk.size()) - oldLength;
    const int64_t riffSize = int64_t(m_riffSize) + delta;
    if (riffSize < 4 || riffSize > UINT32_MAX)
        return -1;
    if (WriteStreamRegion(m_stream, offset, int32_t(oldLength), chunk.data(), int32_t(chunk.size())) != 0)
        return -1;
    std::string size;
    putLe32(size, uint32_t(riffSize));
    // The RIFF size at byte 4 changes by the same delta as the region.
    if (!m_stream->SeekTo(4) || !m_stream->WriteFully(size.data(), 4))
        return -1;
    m_riffSize = uint32_t(riffSize);
    // m_junkLength now counts only the JUNK this write appended, or 0.
    m_junkLength = int64_t(chunk.size()) - listLength;
    m_infoOffset = chunk.empty() ? 0 : offset;
    m_infoLength = chunk.empty() ? 0 : listLength;
    return 0;
}
