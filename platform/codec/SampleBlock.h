// CodecSampleBlock: a 44-byte WAV-style header followed by 16-bit values.
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace codrava {

class SampleBlock : public CodecObject {
public:
    static constexpr Kind kKind = Kind::SampleBlock;
    static constexpr int kHeaderSize = 44;

    SampleBlock(const std::vector<uint16_t>& values, int channels, int sampleRate);
    // A block of `count` values, all 0 until written through values().
    SampleBlock(size_t count, int channels, int sampleRate);

    // The values' bytes: 16-bit little-endian, after the header.
    uint8_t* values() { return m_bytes.data() + kHeaderSize; }

    const void* handle() const override { return m_bytes.data(); }
    int size() const { return int(m_bytes.size()); }
    int count() const { return (size() - kHeaderSize) / 2; }
    int sampleRate() const { return m_rate; }

private:
    std::vector<uint8_t> m_bytes;
    int m_rate;
};

} // namespace codrava
