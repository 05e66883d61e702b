/*
 * Builds a canonical little-endian PCM WAV header in front of 16-bit values, so handle() points at
 * a whole WAV file in memory. The second constructor makes the header through the first, then
 * writes each value after it.
 */
#include "platform/codec/SampleBlock.h"

#include <cstring>

namespace codrava {

namespace {
void put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { put16(p, v); put16(p + 2, v >> 16); }
} // namespace

SampleBlock::SampleBlock(size_t count, int channels, int sampleRate)
    : CodecObject(kKind), m_bytes(kHeaderSize + count * 2), m_rate(sampleRate)
{
    // n is the data size in bytes, two per value: 1000 values give n = 2000 and a RIFF size of
    // 2036.
    const uint32_t n = uint32_t(m_bytes.size() - kHeaderSize);
    uint8_t* h = m_bytes.data();
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + n);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, uint32_t(channels));
    put32(h + 24, uint32_t(sampleRate));
    put32(h + 28, uint32_t(sampleRate * channels * 2));
    put16(h + 32, uint32_t(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, n);
}

SampleBlock::SampleBlock(const std::vector<uint16_t>& values, int channels, int sampleRate)
    : SampleBlock(values.size(), channels, sampleRate)
{
    for (size_t i = 0; i < values.size(); ++i)
        put16(m_bytes.data() + kHeaderSize + 2 * i, values[i]);
}

} // namespace codrava
