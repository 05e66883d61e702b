#include "platform/codec/MediaFrame.h"

#include "platform/codec/SampleBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace codrava {

MediaFrame::MediaFrame() : CodecObject(kKind) {}

MediaFrame::~MediaFrame()
{
    // Blocks not given back end with their frame.
    for (Ref<SampleBlock>& b : m_blocks)
        b->release();
}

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
    return sampleBlock(mode, mode == 1 ? 1 : d.channels, 100, 0, d.sampleCount);
}

SampleBlock* MediaFrame::sampleBlock(int mode, int channels, int volume, int first, int maxCount)
{
    const Description d = description();
    if (!d.samples || d.sampleCount <= 0 || d.channels <= 0 || bytesPerSample(d.sampleFormat) == 0 || channels <= 0
        || first < 0 || first >= d.sampleCount || maxCount <= 0)
        return nullptr;
    const int count = std::min(maxCount, d.sampleCount - first);
    const double gain = volume > 0 ? volume / 100.0 : 1.0;
    auto to16 = [gain](double v) { return std::clamp(std::lround(v * gain * 32768.0), -32768L, 32767L); };
    // One value of channel c (or of the mono mix when a single channel is asked of several).
    auto value = [&](int i, int c) {
        const int64_t at = int64_t(first + i) * d.channels;
        if (channels > 1)
            return sampleAt(d.samples, d.sampleFormat, at + std::min(c, d.channels - 1));
        double sum = 0;
        for (int k = 0; k < d.channels; ++k)
            sum += sampleAt(d.samples, d.sampleFormat, at + k);
        return sum / d.channels;
    };
    std::vector<uint16_t> values;
    if (mode == 1) {
        values.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            values[size_t(i)] = uint16_t(std::min(32768L, std::labs(to16(value(i, 0)))));
    } else {
        values.resize(size_t(count) * channels);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
                values[size_t(c) * count + i] = uint16_t(to16(value(i, c)) + 32768);
    }
    auto* block = new SampleBlock(values, mode == 1 ? 1 : channels, d.sampleRate);
    CodecObject::publish(block);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.push_back(Ref<SampleBlock>::retained(block));
    return block;
}

void MediaFrame::keep(std::shared_ptr<void> storage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storage = std::move(storage);
}

bool MediaFrame::releaseBlock(const void* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if ((*it)->handle() == handle) {
            (*it)->release(); // the caller's reference
            m_blocks.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace codrava
