#include "tags/ogg/OggVorbisTagHandler.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/ogg/VorbisComments.h"
#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBufferedStream.h"
#include "tags/stream/TagBytes.h"
#include "tags/stream/TagRegion.h"
#include "tags/sync/AudioFrameSync.h"

#include <ogg/ogg.h>

#include <cstring>
#include <vector>

using namespace tagbytes;

namespace {

constexpr int64_t kMaxPacket = 256 * 1024 * 1024;

struct Page
{
    int64_t offset = 0;
    int64_t end = 0;
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> lacing;
    std::string body;
    std::string raw; // the whole page as stored

    int64_t bodyStart() const { return offset + 27 + int64_t(lacing.size()); }
};

// Reads a page's header and lacing values, and with `withBody` its body too (and the whole
// page as stored); without, the stream is left at the start of the body.
bool readPage(ITagStream* s, int64_t pos, int64_t fileSize, bool withBody, Page* page)
{
    uint8_t h[27];
    if (pos + 27 > fileSize || !s->SeekTo(pos) || !s->ReadFully(h, 27) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0)
        return false;
    page->offset = pos;
    page->flags = h[5];
    page->granule = le64(h + 6);
    page->serial = le32(h + 14);
    page->sequence = le32(h + 18);
    page->lacing.resize(h[26]);
    if (pos + 27 + h[26] > fileSize || (h[26] && !s->ReadFully(page->lacing.data(), h[26])))
        return false;
    int64_t body = 0;
    for (uint8_t v : page->lacing)
        body += v;
    page->end = pos + 27 + h[26] + body;
    if (page->end > fileSize)
        return false;
    if (withBody) {
        page->body.resize(size_t(body));
        if (body && !s->ReadFully(&page->body[0], int32_t(body)))
            return false;
        page->raw.assign(reinterpret_cast<const char*>(h), 27);
        page->raw.append(reinterpret_cast<const char*>(page->lacing.data()), page->lacing.size());
        page->raw += page->body;
    }
    return true;
}

std::string makePage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence,
                     const std::vector<uint8_t>& lacing, const std::string& body)
{
    std::string p("OggS", 4);
    p += '\0';
    p += char(flags);
    putLe64(p, granule);
    putLe32(p, serial);
    putLe32(p, sequence);
    putLe32(p, 0);
    p += char(lacing.size());
    p.append(reinterpret_cast<const char*>(lacing.data()), lacing.size());
    p += body;
    ogg_page og;
    og.header = reinterpret_cast<unsigned char*>(&p[0]);
    og.header_len = 27 + long(lacing.size());
    og.body = og.header + og.header_len;
    og.body_len = long(body.size());
    ogg_page_checksum_set(&og);
    return p;
}

// Segments of one or more packets: lacing values and the bytes they cover.
struct Segments
{
    std::vector<uint8_t> lacing;
    std::string data;

    void append(const Segments& o)
    {
        lacing.insert(lacing.end(), o.lacing.begin(), o.lacing.end());
        data += o.data;
    }
};

Segments packetSegments(const std::string& packet)
{
    Segments s;
    size_t left = packet.size();
    while (left >= 255) {
        s.lacing.push_back(255);
        left -= 255;
    }
    s.lacing.push_back(uint8_t(left)); // a multiple of 255 ends with a zero value
    s.data = packet;
    return s;
}

// Segments [from, to) of a page.
Segments pageSegments(const Page& p, size_t from, size_t to)
{
    Segments s;
    size_t at = 0;
    for (size_t i = 0; i < p.lacing.size() && i < to; ++i) {
        if (i >= from) {
            s.lacing.push_back(p.lacing[i]);
            s.data.append(p.body, at, p.lacing[i]);
        }
        at += p.lacing[i];
    }
    return s;
}

} // namespace

OggVorbisTagHandler::OggVorbisTagHandler(ITagStream* stream, int32_t* result) : TagHandlerBase(TagSlotOggVorbis)
{
    const int32_t r = Load(stream);
    if (result)
        *result = r;
}

void OggVorbisTagHandler::ForgetTag()
{
    m_vendor.clear();
    m_hasVendor = false;
    m_identSequence = m_serial = 0;
    m_commentStart = m_commentEnd = 0;
    m_packetIndex = m_lastSegment = 0;
    m_commentLength = 0;
}

int32_t OggVorbisTagHandler::LoadTag()
{
    return Scan(true);
}

int32_t OggVorbisTagHandler::Scan(bool fill)
{
    TagBufferedStream in(m_stream);
    const int64_t fileSize = in.GetSize();
    int32_t start = SkipId3v2Header(&in);
    if (start < 0)
        start = 0;
    std::string head;
    if (!ReadStreamBytes(&in, start, std::min<int64_t>(4096 + 3, fileSize - start), &head))
        return -1;
    const void* found = memmem(head.data(), head.size(), "OggS", 4);
    if (!found)
        return -1;
    int64_t pos = start + (static_cast<const char*>(found) - head.data());

    // The first pages of the logical streams: the first Vorbis one is ours.
    Page page;
    bool haveSerial = false;
    int64_t identPage = 0;
    while (readPage(&in, pos, fileSize, false, &page) && (page.flags & 0x02)) {
        // Only the start of the body tells the stream's kind.
        const int64_t bodyLength = page.end - page.bodyStart();
        uint8_t start[7];
        const bool vorbis = bodyLength >= 7 && in.ReadFully(start, 7) && !std::memcmp(start, "\x01vorbis", 7);
        if (!haveSerial && (vorbis || bodyLength <= 6)) {
            if (!vorbis || page.lacing.empty() || page.lacing[0] < 7)
                return -1;
            haveSerial = true;
            m_serial = page.serial;
            m_identSequence = page.sequence;
            identPage = page.offset;
        }
        pos = page.end;
    }
    if (!haveSerial)
        return -1;

    // Walk the stream's packets from the identification page on: packet 1 must be the
    // comment header. Only its bytes are read, once its pages are known, into one buffer
    // of its length; the other pages are passed over.
    std::vector<std::pair<int64_t, int64_t>> runs; // the packet's bytes: file offset, length
    int64_t packetLength = 0;
    int packetNo = 0;
    bool inPacket = false;
    int64_t packetStart = 0;
    int32_t packetFirst = 0;
    m_commentStart = 0;
    for (pos = identPage; readPage(&in, pos, fileSize, false, &page); pos = page.end) {
        if (page.serial != m_serial)
            continue;
        if (packetNo == 1 && !inPacket && !m_commentStart)
            m_commentStart = page.offset; // where a missing comment header would go
        int64_t at = 0;
        for (size_t i = 0; i < page.lacing.size(); ++i) {
            if (!inPacket) {
                inPacket = true;
                packetStart = page.offset;
                packetFirst = int32_t(i);
                runs.clear();
                packetLength = 0;
            }
            if (packetNo == 1) {
                if (packetLength + page.lacing[i] > kMaxPacket) {
                    m_commentStart = 0; // too large to rewrite: leave the file alone
                    return 0;
                }
                const int64_t offset = page.bodyStart() + at;
                if (!runs.empty() && runs.back().first + runs.back().second == offset)
                    runs.back().second += page.lacing[i];
                else
                    runs.emplace_back(offset, page.lacing[i]);
                packetLength += page.lacing[i];
            }
            at += page.lacing[i];
            if (page.lacing[i] == 255)
                continue;
            inPacket = false;
            if (packetNo++ == 0)
                continue;
            std::string packet(size_t(packetLength), '\0');
            size_t filled = 0;
            for (const auto& run : runs) {
                if (run.second && !(in.SeekTo(run.first) && in.ReadFully(&packet[filled], int32_t(run.second))))
                    return Unfinished();
                filled += size_t(run.second);
            }
            // The second packet: the comment header, or the file has none.
            if (packet.size() >= 7 && !std::memcmp(packet.data(), "\x03vorbis", 7)) {
                m_commentStart = packetStart;
                m_commentEnd = page.offset;
                m_packetIndex = packetFirst;
                m_lastSegment = int32_t(i);
                m_commentLength = int64_t(packet.size());
                if (fill) {
                    std::string vendor;
                    // Kept with a cover's entry, which decodes it only when asked for.
                    const auto held = std::make_shared<const std::string>(std::move(packet));
                    if (ParseVorbisComments(m_fields, bytes(*held) + 7, m_slot, int32_t(held->size() - 7), &vendor, held)
                        == 0) {
                        m_hasVendor = true;
                        m_vendor = vendor.substr(0, 60);
                    }
                }
            } else {
                // No comment header: the new one goes in front of this packet, which
                // must start a page for that.
                m_commentStart = packetFirst == 0 ? packetStart : 0;
            }
            return 0;
        }
    }
    return Unfinished();
}

int32_t OggVorbisTagHandler::Unfinished()
{
    // The second packet never ended (or could not be read): whatever it is, a new comment
    // header must not be put in front of it.
    m_commentStart = 0;
    return 0;
}

int32_t OggVorbisTagHandler::Write()
{
    if (!m_stream || !m_fields || !m_commentStart)
        return -1;
    m_fields->PruneForWrite([](int32_t id) { return id <= TagFieldPicture; });
    if (m_fields->Count() == 0 && !m_commentLength)
        return 1;
    std::string block;
    if (BuildVorbisComments(m_fields, m_hasVendor ? m_vendor : std::string(), VorbisCommentsOfVorbis, &block) < 0)
        return -1;
    const std::string packet = "\x03vorbis" + block + '\x01';
    const Segments comment = packetSegments(packet);
    const int64_t fileSize = m_stream->GetSize();

    std::vector<Page> ours;
    std::string others;
    int64_t regionEnd = m_commentStart;
    if (m_commentLength) {
        Page page;
        for (int64_t pos = m_commentStart; pos <= m_commentEnd; pos = page.end) {
            if (!readPage(m_stream, pos, fileSize, true, &page))
                return -1;
            if (page.serial == m_serial)
                ours.push_back(page);
            else
                others += page.raw; // pages of other streams move behind ours
            regionEnd = page.end;
        }
        if (ours.empty())
            return -1;
    }

    Segments before, after;
    uint8_t firstFlags = 0, lastFlags = 0;
    uint64_t lastGranule = 0;
    uint32_t sequence = m_identSequence + 1;
    if (!ours.empty()) {
        const Page& first = ours.front();
        const Page& last = ours.back();
        before = pageSegments(first, 0, size_t(m_packetIndex));
        after = pageSegments(last, size_t(m_lastSegment) + 1, last.lacing.size());
        firstFlags = first.flags;
        lastFlags = last.flags;
        lastGranule = last.granule;
        sequence = first.sequence;
    }

    std::string pages;
    int32_t count = 0;
    auto addPage = [&](uint8_t flags, uint64_t granule, const Segments& s) {
        pages += makePage(flags, granule, m_serial, sequence + uint32_t(count), s.lacing, s.data);
        ++count;
    };
    const size_t total = before.lacing.size() + comment.lacing.size() + after.lacing.size();
    if (!ours.empty() && total <= 255) {
        // Everything fits the lacing table of one page: rebuilt in place.
        Segments all = before;
        all.append(comment);
        all.append(after);
        addPage(uint8_t((firstFlags & 0x03) | (lastFlags & 0x04)), lastGranule, all);
    } else {
        if (!before.lacing.empty())
            addPage(uint8_t(firstFlags & 0x03), 0, before);
        for (size_t at = 0; at < comment.lacing.size(); at += 255) {
            Segments s;
            const size_t n = std::min<size_t>(255, comment.lacing.size() - at);
            size_t offset = 0;
            for (size_t i = 0; i < at; ++i)
                offset += comment.lacing[i];
            size_t length = 0;
            for (size_t i = at; i < at + n; ++i)
                length += comment.lacing[i];
            s.lacing.assign(comment.lacing.begin() + long(at), comment.lacing.begin() + long(at + n));
            s.data = comment.data.substr(offset, length);
            const bool lastOfPacket = at + n == comment.lacing.size();
            uint8_t flags = at ? 0x01 : 0x00;
            if (lastOfPacket && after.lacing.empty())
                flags |= lastFlags & 0x04;
            addPage(flags, 0, s);
        }
        pages += others;
        others.clear();
        if (!after.lacing.empty())
            addPage(uint8_t(lastFlags & 0x04), lastGranule, after);
    }
    pages += others;
    const int32_t delta = count - int32_t(ours.size());
    const int64_t oldLength = regionEnd - m_commentStart;
    if (oldLength > INT32_MAX || pages.size() > size_t(INT32_MAX))
        return -1;
    if (WriteStreamRegion(m_stream, m_commentStart, int32_t(oldLength), pages.data(), int32_t(pages.size())) != 0)
        return -1;
    if (delta && RenumberOggPages(m_stream, m_commentStart + int64_t(pages.size()), int32_t(m_serial), delta) != 0)
        return -1;
    // Find the packet's new pages for the next write.
    return Scan(false) == 0 ? 0 : -1;
}
