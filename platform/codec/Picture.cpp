#include "platform/codec/Picture.h"

#include <cstring>

namespace codrava {

namespace {
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { put16(p, uint16_t(v)); put16(p + 2, uint16_t(v >> 16)); }
} // namespace

Picture::Picture(int width, int height, const uint8_t* topDownBgra)
    : CodecObject(kKind), m_width(width), m_height(height)
{
    const size_t row = size_t(width) * 4;
    const size_t pixels = row * size_t(height);
    m_file.assign(kDataOffset + pixels, 0);
    uint8_t* h = m_file.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, uint32_t(m_file.size()));
    put32(h + 10, kDataOffset);
    put32(h + 14, 40);
    put32(h + 18, uint32_t(width));
    put32(h + 22, uint32_t(height)); // positive: rows run bottom-up
    put16(h + 26, 1);
    put16(h + 28, 32);
    put32(h + 34, uint32_t(pixels));
    for (int y = 0; y < height; ++y)
        std::memcpy(h + kDataOffset + size_t(height - 1 - y) * row, topDownBgra + size_t(y) * row, row);
}

Picture::Picture(int width, int height, std::vector<uint8_t> file, int dataOffset)
    : CodecObject(kKind), m_dataOffset(dataOffset), m_width(width), m_height(height), m_file(std::move(file))
{
}

Picture* Picture::encoded(int width, int height, std::vector<uint8_t> file)
{
    return new Picture(width, height, std::move(file), 0);
}

} // namespace codrava
