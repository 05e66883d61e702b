#include "platform/codec/MediaFrame.h"

#include "platform/codec/SampleBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace codrava {

MediaFrame::MediaFrame() : CodecObject(kKind) {}

MediaFrame::~MediaFrame() = default;

MediaFrame::Description MediaFrame::description() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_description;
}

int MediaFrame::bytesPerSample(int format)
{
    switch (format) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

double MediaFrame::sampleAt(const void* data, int format, int64_t index)
{
    const auto* p = static_cast<const uint8_t*>(data);
    switch (format) {
    case 0: return (int(p[index]) - 128) / 128.0;
    case 1: { int16_t v; std::memcpy(&v, p + index * 2, 2); return v / 32768.0; }
    case 2: { int32_t v; std::memcpy(&v, p + index * 4, 4); return v / 2147483648.0; }
    case 3: { float v; std::memcpy(&v, p + index * 4, 4); return double(v); }
    case 4: { double v; std::memcpy(&v, p + index * 8, 8); return v; }
    default: return 0.0;
    }
}

int64_t MediaFrame::duration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Description& d = m_description;
    if (d.sampleCount <= 0)
        return d.frameDuration;
    return d.sampleRate > 0 ? int64_t(d.sampleCount) * 1000000 / d.sampleRate : 0;
}

bool MediaFrame::isSilent(double threshold) const
{
    const Description d = description();
    if (!d.samples || d.sampleCount <= 0 || d.channels <= 0 || bytesPerSample(d.sampleFormat) == 0)
        return true;
    const int64_t n = int64_t(d.sampleCount) * d.channels;
    for (int64_t i = 0; i < n; ++i)
        if (std::fabs(sampleAt(d.samples, d.sampleFormat, i)) > threshold)
            return false;
    return true;
}

SampleBlock* MediaFrame::pcmBlock(int mode)
{
    const Description d = description();
    return blockOf(d, mode, mode == 1 ? 1 : d.channels, 100, 0, d.sampleCount);
}

SampleBlock* MediaFrame::sampleBlock(int mode, int channels, int volume, int first, int maxCount)
{
    return blockOf(description(), mode, channels, volume, first, maxCount);
}

namespace {

// Samples of one format as fractions of full scale, exactly as sampleAt() reads them.
template <int Format>
struct Reader;
template <>
struct Reader<0> {
    static double at(const uint8_t* p, int64_t i) { return (int(p[i]) - 128) / 128.0; }
};
template <>
struct Reader<1> {
    static double at(const uint8_t* p, int64_t i) { int16_t v; std::memcpy(&v, p + i * 2, 2); return v / 32768.0; }
};
template <>
struct Reader<2> {
    static double at(const uint8_t* p, int64_t i) { int32_t v; std::memcpy(&v, p + i * 4, 4); return v / 2147483648.0; }
};
template <>
struct Reader<3> {
    static double at(const uint8_t* p, int64_t i) { float v; std::memcpy(&v, p + i * 4, 4); return double(v); }
};
template <>
struct Reader<4> {
    static double at(const uint8_t* p, int64_t i) { double v; std::memcpy(&v, p + i * 8, 8); return v; }
};

// A fraction scaled to 16 bits: rounded half away from zero and clamped to -32768..32767.
// For x = n + f (0 <= f < 1, n >= 0) trunc(2x) - trunc(x) is n + (f >= 0.5), and the same
// mirrored below zero: lround's result without its call, so the loops below vectorise.
// Past the range the value saturates; NaN counts as silence.
inline int to16(double x)
{
    x = x == x ? x : 0.0;
    x = std::min(std::max(x, -40000.0), 40000.0);
    const int rounded = int(x + x) - int(x);
    return std::min(std::max(rounded, -32768), 32767);
}

inline void store(uint8_t* out, size_t index, int value)
{
    const uint16_t v = uint16_t(value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    out[2 * index] = uint8_t(v);
    out[2 * index + 1] = uint8_t(v >> 8);
#else
    std::memcpy(out + 2 * index, &v, 2);
#endif
}

// The mono mix of frame i of `source` channels: the same sum, in the same order, as one
// value at a time.
template <int Format, int Channels>
inline double mix(const uint8_t* p, int64_t frame, int source)
{
    const int n = Channels > 0 ? Channels : source;
    const int64_t at = frame * n;
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += Reader<Format>::at(p, at + k);
    return sum / n;
}

// Levels span the whole unsigned range, so full scale reads as 65535: the level displays map
// 65536 to their full height, and half of it would leave a loud sound at half height.
template <int Format, int Channels>
void levelsOf(const uint8_t* p, int source, int64_t first, int count, double gain, uint8_t* out)
{
    for (int i = 0; i < count; ++i) {
        const int value = to16(mix<Format, Channels>(p, first + i, source) * gain * 32768.0);
        store(out, size_t(i), std::min(2 * std::abs(value), 65535));
    }
}

template <int Format>
void fill(const MediaFrame::Description& d, int mode, int channels, double gain, int first, int count, uint8_t* out)
{
    const auto* p = static_cast<const uint8_t*>(d.samples);
    const int source = d.channels;
    if (mode == 1 || channels == 1) {
        // One value a frame: the mono mix, as a level (mode 1) or offset binary (mode 0).
        if (mode == 1) {
            if (source == 1)
                levelsOf<Format, 1>(p, source, first, count, gain, out);
            else if (source == 2)
                levelsOf<Format, 2>(p, source, first, count, gain, out);
            else
                levelsOf<Format, 0>(p, source, first, count, gain, out);
            return;
        }
        for (int i = 0; i < count; ++i)
            store(out, size_t(i), to16(mix<Format, 0>(p, int64_t(first) + i, source) * gain * 32768.0) + 32768);
        return;
    }
    // Channel after channel; a channel the frame does not have repeats its last one.
    for (int c = 0; c < channels; ++c) {
        const int from = std::min(c, source - 1);
        uint8_t* row = out + size_t(c) * size_t(count) * 2;
        for (int i = 0; i < count; ++i) {
            const double v = Reader<Format>::at(p, (int64_t(first) + i) * source + from);
            store(row, size_t(i), to16(v * gain * 32768.0) + 32768);
        }
    }
}

} // namespace

SampleBlock* MediaFrame::blockOf(const Description& d, int mode, int channels, int volume, int first, int maxCount)
{
    if (!d.samples || d.sampleCount <= 0 || d.channels <= 0 || bytesPerSample(d.sampleFormat) == 0 || channels <= 0
        || first < 0 || first >= d.sampleCount || maxCount <= 0)
        return nullptr;
    const int count = std::min(maxCount, d.sampleCount - first);
    const double gain = volume > 0 ? volume / 100.0 : 1.0;
    const int blockChannels = mode == 1 ? 1 : channels;
    auto* block = new SampleBlock(size_t(count) * size_t(blockChannels), blockChannels, d.sampleRate);
    uint8_t* out = block->values();
    switch (d.sampleFormat) {
    case 0: fill<0>(d, mode, channels, gain, first, count, out); break;
    case 1: fill<1>(d, mode, channels, gain, first, count, out); break;
    case 2: fill<2>(d, mode, channels, gain, first, count, out); break;
    case 3: fill<3>(d, mode, channels, gain, first, count, out); break;
    default: fill<4>(d, mode, channels, gain, first, count, out); break;
    }
    return m_blocks.add(block);
}

void MediaFrame::keep(std::shared_ptr<void> storage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storage = std::move(storage);
}

bool MediaFrame::releaseBlock(const void* handle)
{
    return m_blocks.giveBack(handle);
}

} // namespace codrava
