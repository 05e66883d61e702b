#include "platform/codec/FrameCount.h"

#include "platform/codec/Mp3InfoTag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codrava {

namespace {

constexpr int kHeaderLook = 64;   // the most a header, or the start of a tag, takes
constexpr int kInfoTagBytes = 512; // an Info tag and its encoder's extension lie within them
constexpr int kMpegJunkReach = 64 * 1024; // how far the engine looks for an MP3's first frame
constexpr int kAc3StrayBytes = 16; // behind a frame, as many as the AC-3 decoder passes over

// The bytes of a file or stream, a window of them at a time. A short read is followed by
// another; one that returns nothing ends the file there, one that fails fails the count.
class FrameBytes {
public:
    FrameBytes(const FrameCount::Reader& read, int64_t size) : m_read(read), m_end(size), m_buffer(size_t(kWindow)) {}

    int64_t end() const { return m_end; }
    bool failed() const { return m_failed; }
    // The bytes from `pos`, at least `need` of them unless the file ends first; their count in
    // `have`, 0 past the end or after a failed read.
    const uint8_t* at(int64_t pos, int need, int* have)
    {
        const int64_t windowEnd = m_start + m_length;
        if (!m_failed && (pos < m_start || pos > windowEnd || (pos + need > windowEnd && windowEnd < m_end)))
            fill(pos);
        const int64_t offset = pos - m_start;
        *have = m_failed || offset < 0 ? 0 : int(std::clamp<int64_t>(m_length - offset, 0, kWindow));
        return m_buffer.data() + std::clamp<int64_t>(offset, 0, m_length);
    }

private:
    static constexpr int64_t kWindow = 1 << 18;

    void fill(int64_t pos)
    {
        m_start = pos;
        m_length = 0;
        const int64_t want = std::clamp<int64_t>(m_end - pos, 0, kWindow);
        while (m_length < want) {
            const int64_t got = m_read(pos + m_length, m_buffer.data() + m_length, want - m_length);
            if (got < 0) {
                m_failed = true;
                return;
            }
            if (got == 0) {
                m_end = pos + m_length;
                return;
            }
            m_length += got;
        }
    }

    const FrameCount::Reader& m_read;
    int64_t m_end;
    std::vector<uint8_t> m_buffer;
    int64_t m_start = 0;
    int64_t m_length = 0;
    bool m_failed = false;
};

// Whether the `count` bytes from `b` on are all zero, a word at a time: a recording that a
// power loss cut off can end in gigabytes of them.
bool allZero(const uint8_t* b, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, b + i, 8);
        if (word != 0)
            return false;
    }
    for (; i < count; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Decoded samples, at each rate apart.
class RateTally {
public:
    void add(int64_t samples, int rate)
    {
        if (samples <= 0 || rate <= 0)
            return;
        for (auto& [known, sum] : m_rates)
            if (known == rate) {
                sum += samples;
                return;
            }
        m_rates.emplace_back(rate, samples);
    }
    int64_t microseconds() const
    {
        int64_t total = 0;
        for (const auto& [rate, samples] : m_rates)
            total += (samples * 1000000 + rate / 2) / rate;
        return total;
    }

private:
    std::vector<std::pair<int, int64_t>> m_rates;
};

// The frames of one file in the order the engine reads them, with what its demuxers, parsers
// and decoders make of the bytes between them.
class FrameWalk {
public:
    FrameWalk(FrameBytes& bytes, FrameHeader::Kind kind) : m_bytes(bytes), m_kind(kind) {}

    std::optional<int64_t> run()
    {
        int64_t pos = pastLeadingTags();
        if (m_kind == FrameHeader::Kind::MpegAudio)
            pos = firstMpegFrame(pastInfoTag(pos));
        // The MP3 parser takes the frame the demuxer begins with as it is.
        bool inStep = m_kind == FrameHeader::Kind::MpegAudio;
        while (pos < m_bytes.end() && !m_bytes.failed()) {
            int have = 0;
            const uint8_t* b = m_bytes.at(pos, kHeaderLook, &have);
            if (have == 0)
                break;
            // The AAC demuxer passes over ID3v2 tags between frames too; the others read them
            // as bytes like any.
            if (m_kind == FrameHeader::Kind::Adts && have >= 10) {
                if (const int64_t tag = FrameHeader::id3v2Length(b)) {
                    pos += tag;
                    inStep = false;
                    continue;
                }
            }
            const std::optional<FrameHeader> f = FrameHeader::of(m_kind, b, have);
            if (!f || f->size == 0 || (!inStep && !strayBehindFrame(pos) && !confirmed(pos, *f))) {
                m_gapSound |= b[0] != 0;
                pos = nextCandidate(pos + 1);
                inStep = false;
                continue;
            }
            found(*f, pos);
            m_gapSound = false;
            m_first = false;
            pos += f->size;
            inStep = true;
        }
        if (m_bytes.failed())
            return std::nullopt;
        settlePending(m_bytes.end());
        return m_tally.microseconds();
    }

private:
    // The ID3v2 tags at the start, one after another, are the file's tags.
    int64_t pastLeadingTags()
    {
        int64_t pos = 0;
        while (true) {
            int have = 0;
            const uint8_t* b = m_bytes.at(pos, 10, &have);
            const int64_t tag = have >= 10 ? FrameHeader::id3v2Length(b) : 0;
            if (tag == 0)
                return pos;
            pos += tag;
        }
    }

    // An MP3's first frame may be a tag of the others: the engine passes over it and trims the
    // sound by it.
    int64_t pastInfoTag(int64_t pos)
    {
        int have = 0;
        const uint8_t* b = m_bytes.at(pos, kInfoTagBytes, &have);
        const std::optional<Mp3InfoTag> tag = Mp3InfoTag::parse(b, have);
        if (!tag)
            return pos;
        m_drop = tag->drop(m_bytes.end() - pos - 4);
        return tag->passedOver() ? pos + tag->frameSize : pos;
    }

    // Where the engine begins an MP3's frames: the first within its reach that a frame follows
    // whose header differs only in its bit rate, padding and mode extension; else where it
    // looked first.
    int64_t firstMpegFrame(int64_t from)
    {
        const auto key = [](const uint8_t* b) { return (uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]) & 0xFFFE0CCF; };
        for (int64_t pos = from; pos < from + kMpegJunkReach && pos < m_bytes.end(); pos = nextCandidate(pos + 1)) {
            int have = 0;
            const uint8_t* b = m_bytes.at(pos, kHeaderLook, &have);
            const std::optional<FrameHeader> f = FrameHeader::mpegAudio(b, have);
            if (!f || f->size == 0)
                continue;
            const uint32_t first = key(b);
            const uint8_t* next = m_bytes.at(pos + f->size, kHeaderLook, &have);
            const std::optional<FrameHeader> after = FrameHeader::mpegAudio(next, have);
            if (after && after->size > 0 && key(next) == first)
                return pos;
        }
        m_gapSound = false;
        return from;
    }

    // The engine's parsers take any header they meet behind bytes of no frame. The count takes
    // one there only where a frame of its stream follows it or it ends the file, right behind
    // it or behind the stray bytes an AC-3 frame keeps: a sync in a tag's text or in junk is
    // seldom followed so, the frames after a gap are. The AC-3 decoder makes sound of a frame
    // the file's end cuts short, whatever it holds.
    bool confirmed(int64_t pos, const FrameHeader& f)
    {
        const int64_t next = pos + f.size;
        const int reach = m_kind == FrameHeader::Kind::Ac3 ? kAc3StrayBytes : 0;
        if (next > m_bytes.end())
            return m_kind == FrameHeader::Kind::Ac3;
        if (next + reach >= m_bytes.end())
            return true;
        int have = 0;
        const uint8_t* b = m_bytes.at(next, kHeaderLook + reach, &have);
        for (int stray = 0; stray <= reach && stray < have; ++stray) {
            const std::optional<FrameHeader> after = FrameHeader::of(m_kind, b + stray, have - stray);
            if (after && after->size > 0 && after->stream == f.stream)
                return true;
        }
        return false;
    }

    // Whether a header at `pos` lies among the stray bytes the AC-3 parser keeps with the frame
    // before it: it looks on from there, and takes the first header it meets as the next frame.
    bool strayBehindFrame(int64_t pos) const
    {
        return m_kind == FrameHeader::Kind::Ac3 && !m_first && pos - m_pendingEnd <= kAc3StrayBytes;
    }

    // The first place from `from` on where a header or, for AAC, a tag could begin, passed to
    // at the speed of reading; notes whether the bytes passed over hold more than zeros.
    int64_t nextCandidate(int64_t from)
    {
        const uint8_t first = FrameHeader::firstByte(m_kind);
        for (int64_t pos = from;;) {
            int have = 0;
            const uint8_t* b = m_bytes.at(pos, 1, &have);
            if (have == 0)
                return std::max(pos, m_bytes.end());
            const auto* hit = static_cast<const uint8_t*>(std::memchr(b, first, size_t(have)));
            if (m_kind == FrameHeader::Kind::Adts) {
                const auto* tag = static_cast<const uint8_t*>(std::memchr(b, 'I', size_t(hit ? hit - b : have)));
                hit = tag ? tag : hit;
            }
            const int passed = hit ? int(hit - b) : have;
            if (!m_gapSound)
                m_gapSound = !allZero(b, passed);
            if (hit)
                return pos + passed;
            pos += have;
        }
    }

    // Whether the engine decodes a frame depends on the bytes around it. The first frame is
    // where the demuxer begins. Behind bytes of no frame, the MP3 decoder passes over zeros but
    // takes anything else for a broken header and drops the packet, frame and all. The AC-3
    // parser hangs such bytes onto the frame before them, and its decoder passes over no more
    // than 16 of them: behind more it drops the frame, which so waits for what follows it. An
    // AAC frame cut short does not decode.
    void found(const FrameHeader& f, int64_t pos)
    {
        switch (m_kind) {
        case FrameHeader::Kind::MpegAudio:
            add(f, m_first || !m_gapSound);
            break;
        case FrameHeader::Kind::Adts:
            add(f, pos + f.size <= m_bytes.end());
            break;
        case FrameHeader::Kind::Ac3:
            // A dependent substream goes with its core frame's packet.
            if (f.ownTime) {
                settlePending(pos);
                m_pending = f;
            }
            m_pendingEnd = pos + f.size;
            break;
        }
    }

    // The waiting AC-3 frame, now that the next one begins at `next`.
    void settlePending(int64_t next)
    {
        if (m_pending)
            add(*m_pending, next - m_pendingEnd <= kAc3StrayBytes);
        m_pending.reset();
    }

    void add(const FrameHeader& f, bool decodes)
    {
        if (!f.ownTime)
            return;
        const int64_t begin = m_timeline;
        const int64_t end = begin + f.samples;
        m_timeline = end;
        if (!decodes)
            return;
        // The padding a tag declares is cut from the end of each packet that reaches into it;
        // the delay from the first samples decoded. A packet that carries padding carries the
        // delay that is left too, which is none but in the first.
        int64_t padding = 0;
        if (m_drop.paddingTo > 0 && end >= m_drop.paddingFrom && begin < m_drop.paddingTo)
            padding = std::min<int64_t>(end - m_drop.paddingFrom, f.samples);
        if (begin == 0 && m_drop.skip > 0)
            m_skip = m_drop.skip;
        else if (padding > 0)
            m_skip = 0;
        int64_t samples = f.samples;
        if (m_skip > 0) {
            const int64_t skipped = std::min(samples, m_skip);
            samples -= skipped;
            m_skip -= skipped;
        }
        if (samples > 0 && padding > 0 && padding <= samples)
            samples -= padding;
        m_tally.add(samples, f.rate);
    }

    FrameBytes& m_bytes;
    const FrameHeader::Kind m_kind;
    Mp3InfoTag::Drop m_drop;
    RateTally m_tally;
    int64_t m_timeline = 0;
    int64_t m_skip = 0;
    std::optional<FrameHeader> m_pending; // AC-3: the frame whose packet is not yet whole
    int64_t m_pendingEnd = 0;             // and where its frames end
    bool m_first = true;
    bool m_gapSound = false; // bytes of no frame other than zeros lie between the last frame and here
};

// A file as it stands: another size or modification time is another file.
struct CountedFile {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedSeconds;
    long modifiedNanoseconds;
    FrameHeader::Kind kind;
    bool operator<(const CountedFile& o) const
    {
        return std::tie(device, inode, size, modifiedSeconds, modifiedNanoseconds, kind)
            < std::tie(o.device, o.inode, o.size, o.modifiedSeconds, o.modifiedNanoseconds, o.kind);
    }
};

// Lengths of the files opened lately: a list of recordings opens each of them several times.
class CountedFiles {
public:
    std::optional<int64_t> find(const CountedFile& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_lengths.find(key);
        return it == m_lengths.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    void keep(const CountedFile& key, int64_t length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_lengths.emplace(key, length).second)
            return;
        m_order.push_back(key);
        if (m_order.size() > kKept) {
            m_lengths.erase(m_order.front());
            m_order.pop_front();
        }
    }

    static CountedFiles& instance()
    {
        static CountedFiles files;
        return files;
    }

private:
    static constexpr size_t kKept = 256;
    std::mutex m_mutex;
    std::map<CountedFile, int64_t> m_lengths;
    std::deque<CountedFile> m_order;
};

} // namespace

std::optional<int64_t> FrameCount::played(const std::string& path, Kind kind)
{
    // Without waiting: a FIFO put in the file's place would hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::optional<int64_t> length;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const CountedFile key{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, kind};
        length = CountedFiles::instance().find(key);
        if (!length) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            const Reader read = [fd](int64_t offset, uint8_t* buffer, int64_t count) -> int64_t {
                while (true) {
                    const ssize_t got = ::pread(fd, buffer, size_t(count), offset);
                    if (got >= 0 || errno != EINTR)
                        return got;
                }
            };
            length = played(read, st.st_size, kind);
            if (length)
                CountedFiles::instance().keep(key, *length);
        }
    }
    ::close(fd);
    return length;
}

std::optional<int64_t> FrameCount::played(const Reader& read, int64_t size, Kind kind)
{
    FrameBytes bytes(read, size);
    return FrameWalk(bytes, kind).run();
}

} // namespace codrava
