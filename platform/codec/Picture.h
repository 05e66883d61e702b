// CodecPicture: a decoded picture kept as a complete 32-bit bottom-up BMP file, or an
// encoded picture file (PNG) of the toolkit's choice.
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstdint>
#include <vector>

struct AVFrame;

namespace codrava {

class Picture : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Picture;
    static constexpr int kDataOffset = 54;

    // topDownBgra: width x height pixels, rows of width x 4 bytes, top row first.
    Picture(int width, int height, const uint8_t* topDownBgra);
    // An encoded picture file of width x height pixels; its data starts at offset 0.
    static Picture* encoded(int width, int height, std::vector<uint8_t> file);
    // A picture of a frame as it is shown, scaled to width x height (0 x 0: the frame's own
    // size): mode 0 a PNG file, 288 the bottom-up bitmap; null for another mode or a failure.
    static Picture* fromFrame(const AVFrame* frame, int width, int height, int mode);

    const void* handle() const override { return m_file.data(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int size() const { return static_cast<int>(m_file.size()); }
    int dataOffset() const { return m_dataOffset; }

private:
    Picture(int width, int height, std::vector<uint8_t> file, int dataOffset);

    int m_dataOffset = kDataOffset;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_file;
};

} // namespace codrava
