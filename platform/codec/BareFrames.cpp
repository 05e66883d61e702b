#include "platform/codec/BareFrames.h"

#include <algorithm>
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

using Frame = BareFrames::Frame;

int mpegRate(int version, int index)
{
    static const int kRates[] = {44100, 48000, 32000};
    if (index > 2)
        return 0;
    return version == 3 ? kRates[index] : version == 2 ? kRates[index] / 2 : version == 0 ? kRates[index] / 4 : 0;
}

bool mpegAudio(const uint8_t* b, int have, Frame* f)
{
    if (have < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = 4 - ((b[1] >> 1) & 3);
    const int bitrateIndex = b[2] >> 4;
    const int rate = mpegRate(version, (b[2] >> 2) & 3);
    if (layer == 4 || rate == 0 || bitrateIndex == 15)
        return false;
    static const short kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 layers II, III
    };
    const bool one = version == 3;
    const int bitrate = 1000 * kBitrates[one ? layer - 1 : layer == 1 ? 3 : 4][bitrateIndex];
    // Free format (bit rate 0) says nothing of its frames' size.
    const int padding = bitrate > 0 ? (b[2] >> 1) & 1 : 0;
    if (layer == 1) {
        f->size = (12 * bitrate / rate + padding) * 4;
        f->samples = 384;
    } else {
        const int perFrame = layer == 3 && !one ? 576 : 1152;
        f->size = perFrame / 8 * bitrate / rate + padding;
        f->samples = perFrame;
    }
    f->rate = rate;
    f->bitrate = bitrate;
    f->stream = (uint32_t(b[1]) << 8 | (b[2] & 0x0C)) & 0xFEFC;
    // An Info, Xing or VBRI frame describes the others and decodes to nothing.
    f->sound = true;
    if (layer == 3) {
        const bool mono = (b[3] >> 6) == 3;
        f->tagAt = 4 + (one ? (mono ? 17 : 32) : (mono ? 9 : 17));
        const auto at = [&](int offset, const char* name) {
            return offset + 4 <= have && std::memcmp(b + offset, name, 4) == 0;
        };
        f->sound = !at(f->tagAt, "Xing") && !at(f->tagAt, "Info") && !at(36, "VBRI");
    }
    return true;
}

bool adts(const uint8_t* b, int have, Frame* f)
{
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    if (have < 7 || b[0] != 0xFF || (b[1] & 0xF6) != 0xF0)
        return false;
    const int rateIndex = (b[2] >> 2) & 0x0F;
    const int size = (b[3] & 3) << 11 | b[4] << 3 | b[5] >> 5;
    if (rateIndex >= 13 || size < ((b[1] & 1) ? 7 : 9))
        return false;
    f->size = size;
    f->samples = 1024 * ((b[6] & 3) + 1);
    f->rate = kRates[rateIndex];
    f->stream = uint32_t(b[1]) << 8 | (b[2] & 0xFC);
    return true;
}

bool ac3(const uint8_t* b, int have, Frame* f)
{
    static const int kRates[] = {48000, 44100, 32000};
    if (have < 6 || b[0] != 0x0B || b[1] != 0x77)
        return false;
    const int bsid = b[5] >> 3;
    const int rateCode = b[4] >> 6;
    if (bsid <= 10) {
        const int sizeCode = b[4] & 0x3F;
        if (rateCode == 3 || sizeCode >= 38)
            return false;
        static const short kKbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
        const int kbps = kKbps[sizeCode / 2];
        // In 16-bit words: 48 kHz and 32 kHz frames are exact, 44.1 kHz ones take a word every
        // other frame.
        const int words = rateCode == 0 ? 2 * kbps : rateCode == 2 ? 3 * kbps : kbps * 1536000 / (44100 * 16) + (sizeCode & 1);
        f->size = 2 * words;
        f->samples = 1536;
        f->rate = kRates[rateCode] >> std::max(0, bsid - 8);
    } else if (bsid <= 16) {
        const int type = b[2] >> 6;
        if (type == 3)
            return false;
        f->size = 2 * (((b[2] & 7) << 8 | b[3]) + 1);
        int blocks = 6;
        if (rateCode == 3) {
            const int halfCode = (b[4] >> 4) & 3;
            if (halfCode == 3)
                return false;
            f->rate = kRates[halfCode] / 2;
        } else {
            static const int kBlocks[] = {1, 2, 3, 6};
            blocks = kBlocks[(b[4] >> 4) & 3];
            f->rate = kRates[rateCode];
        }
        f->samples = 256 * blocks;
        // Dependent substreams and further programs play along with the first.
        f->sound = type != 1 && ((b[2] >> 3) & 7) == 0;
    } else {
        return false;
    }
    f->stream = uint32_t(bsid) << 8 | uint32_t(rateCode);
    return true;
}

// The bytes of a file, a window of them at a time.
class Bytes {
public:
    Bytes(int fd, int64_t size) : m_fd(fd), m_size(size), m_buffer(size_t(kWindow)) {}

    int64_t size() const { return m_size; }
    bool failed() const { return m_failed; }
    // The bytes from `pos`, at least `need` of them unless the stream ends first; their count
    // in `have`.
    const uint8_t* at(int64_t pos, int need, int* have)
    {
        if (pos < m_start || pos + need > m_start + m_length)
            fill(pos);
        const int64_t offset = pos - m_start;
        *have = int(std::clamp<int64_t>(m_length - offset, 0, kWindow));
        return m_buffer.data() + offset;
    }

private:
    static constexpr int64_t kWindow = 1 << 18;

    void fill(int64_t pos)
    {
        m_start = pos;
        m_length = 0;
        const int64_t want = std::min<int64_t>(kWindow, m_size - pos);
        while (m_length < want) {
            const ssize_t got = ::pread(m_fd, m_buffer.data() + m_length, size_t(want - m_length), pos + m_length);
            if (got <= 0) {
                m_failed = got < 0;
                break;
            }
            m_length += got;
        }
    }

    int m_fd;
    int64_t m_size = 0;
    std::vector<uint8_t> m_buffer;
    int64_t m_start = 0;
    int64_t m_length = 0;
    bool m_failed = false;
};

constexpr int kLook = 64; // the most a header and the tag behind it take

std::optional<BareFrames::Count> walk(Bytes& bytes, BareFrames::Kind kind)
{
    BareFrames::Count count;
    const int64_t end = bytes.size();
    // Whether the last frame ended where this one begins; else a frame counts only when a
    // frame of the same stream follows it, as the engine's parsers find their way back.
    bool inStep = false;
    int64_t pos = 0;
    while (pos < end) {
        int have = 0;
        const uint8_t* b = bytes.at(pos, kLook, &have);
        if (have >= 10) {
            // Where files were joined, and at the start, ID3v2 tags stand between frames.
            if (const int64_t tag = BareFrames::id3v2Length(b)) {
                pos += tag;
                inStep = false;
                continue;
            }
        }
        const std::optional<Frame> header = BareFrames::frameAt(b, have, kind);
        const Frame f = header.value_or(Frame());
        // A last frame cut short still decodes, to a frame's length.
        bool found = f.size > 0 && (pos + f.size <= end || inStep);
        if (found && !inStep && pos + f.size < end) {
            int nextHave = 0;
            const uint8_t* after = bytes.at(pos + f.size, kLook, &nextHave);
            const std::optional<Frame> next = BareFrames::frameAt(after, nextHave, kind);
            found = next && next->size > 0 && next->stream == f.stream;
        }
        if (!found) {
            ++pos;
            inStep = false;
            continue;
        }
        if (f.sound) {
            if (count.sampleRate == 0)
                count.sampleRate = f.rate;
            ++count.frames;
            count.samples += f.rate == count.sampleRate ? f.samples : int64_t(f.samples) * count.sampleRate / f.rate;
        }
        pos += f.size;
        inStep = true;
    }
    if (bytes.failed())
        return std::nullopt;
    return count;
}

// A file as it stands: another size or modification time is another file.
struct FileKey {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedSeconds;
    long modifiedNanoseconds;
    BareFrames::Kind kind;
    bool operator<(const FileKey& o) const
    {
        return std::tie(device, inode, size, modifiedSeconds, modifiedNanoseconds, kind)
            < std::tie(o.device, o.inode, o.size, o.modifiedSeconds, o.modifiedNanoseconds, o.kind);
    }
};

// Counts of the files opened lately: a list of recordings opens each of them several times.
class Counted {
public:
    std::optional<BareFrames::Count> find(const FileKey& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_counts.find(key);
        return it == m_counts.end() ? std::nullopt : std::optional<BareFrames::Count>(it->second);
    }
    void keep(const FileKey& key, const BareFrames::Count& count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_counts.emplace(key, count).second)
            return;
        m_order.push_back(key);
        if (m_order.size() > kKept) {
            m_counts.erase(m_order.front());
            m_order.pop_front();
        }
    }

private:
    static constexpr size_t kKept = 256;
    std::mutex m_mutex;
    std::map<FileKey, BareFrames::Count> m_counts;
    std::deque<FileKey> m_order;
};

Counted& counted()
{
    static Counted instance;
    return instance;
}

} // namespace

int64_t BareFrames::id3v2Length(const uint8_t* h)
{
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF || ((h[6] | h[7] | h[8] | h[9]) & 0x80))
        return 0;
    const int64_t body = int64_t(h[6]) << 21 | h[7] << 14 | h[8] << 7 | h[9];
    return 10 + body + ((h[5] & 0x10) ? 10 : 0);
}

std::optional<BareFrames::Frame> BareFrames::frameAt(const uint8_t* bytes, int have, Kind kind)
{
    Frame f;
    bool found = false;
    switch (kind) {
    case Kind::MpegAudio:
        found = mpegAudio(bytes, have, &f);
        break;
    case Kind::Adts:
        found = adts(bytes, have, &f);
        break;
    case Kind::Ac3:
        found = ac3(bytes, have, &f);
        break;
    }
    return found ? std::optional<Frame>(f) : std::nullopt;
}

std::optional<BareFrames::Count> BareFrames::count(const std::string& path, Kind kind)
{
    // Without waiting: a FIFO put in the file's place would hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::optional<Count> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const FileKey key{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, kind};
        result = counted().find(key);
        if (!result) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            Bytes file(fd, st.st_size);
            result = walk(file, kind);
            if (result)
                counted().keep(key, *result);
        }
    }
    ::close(fd);
    return result;
}

} // namespace codrava
