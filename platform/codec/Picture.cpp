/*
 * Makes picture objects in two ways. One is a complete 32-bit BMP file built from top-down BGRA
 * rows. The other is an encoded file: given as bytes, or made from a decoded frame, which swscale
 * turns into tightly packed RGBA and libavcodec's PNG encoder then encodes. fromFrame picks one of
 * the two by its mode and returns null on any failure, so callers test the result rather than its
 * size.
 */
#include "platform/codec/Picture.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// BMP header fields are little-endian, so bytes are written low first whatever the host's byte
// order.
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { put16(p, uint16_t(v)); put16(p + 2, uint16_t(v >> 16)); }

// Encodes RGBA pixels as a PNG file.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height)
{
    // The result stays empty when the encoder is missing, an allocation fails, opening is refused
    // or no packet comes out. Callers take an empty vector as failure.
    std::vector<uint8_t> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (c && frame && packet) {
        c->width = width;
        c->height = height;
        c->pix_fmt = AV_PIX_FMT_RGBA;
        c->time_base = AVRational{1, 25};
        if (avcodec_open2(c, codec, nullptr) >= 0) {
            frame->format = AV_PIX_FMT_RGBA;
            frame->width = width;
            frame->height = height;
            // The frame only points into the caller's pixels, so they must outlive the encoding.
            // Alignment 1 gives a linesize of exactly width times 4, which matches the packed rows
            // fromFrame builds.
            av_image_fill_arrays(frame->data, frame->linesize, rgba, AV_PIX_FMT_RGBA, width, height, 1);
            // Sending a null frame right after the picture flushes the encoder, so the single
            // packet can be received at once.
            if (avcodec_send_frame(c, frame) >= 0 && avcodec_send_frame(c, nullptr) >= 0
                && avcodec_receive_packet(c, packet) >= 0)
                out.assign(packet->data, packet->data + packet->size);
        }
    }
    // The free calls accept objects that were never allocated, so every failure path above ends
    // here without its own cleanup.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return out;
}

} // namespace

Picture::Picture(int width, int height, const uint8_t* topDownBgra)
    : CodecObject(kKind), m_width(width), m_height(height)
{
    // 32-bit rows need no BMP padding, because width times 4 is always a multiple of 4. For 3 x 2
    // pixels: row 12, pixels 24, file 78 bytes.
    const size_t row = size_t(width) * 4;
    const size_t pixels = row * size_t(height);
    // The 54-byte offset is the 14-byte file header plus the 40-byte info header. The zero fill
    // leaves compression at 0 (uncompressed) and the resolution and palette fields empty.
    m_file.assign(kDataOffset + pixels, 0);
    uint8_t* h = m_file.data();
    h[0] = 'B';
    h[1] = 'M';
    // Total file size, then the pixel data offset, then the info header's own size of 40.
    put32(h + 2, uint32_t(m_file.size()));
    put32(h + 10, kDataOffset);
    put32(h + 14, 40);
    put32(h + 18, uint32_t(width));
    put32(h + 22, uint32_t(height)); // positive: rows run bottom-up
    // One plane of 32 bits per pixel, followed by the size of the pixel data in bytes.
    put16(h + 26, 1);
    put16(h + 28, 32);
    put32(h + 34, uint32_t(pixels));
    // Source row y lands at stored row height-1-y: with height 2, the top row is written second,
    // as bottom-up BMP order requires.
    for (int y = 0; y < height; ++y)
        std::memcpy(h + kDataOffset + size_t(height - 1 - y) * row, topDownBgra + size_t(y) * row, row);
}

// Keeps the bytes as given; only encoded() calls it, with offset 0, so dataOffset() tells a bitmap
// (54) from an encoded file (0).
Picture::Picture(int width, int height, std::vector<uint8_t> file, int dataOffset)
    : CodecObject(kKind), m_dataOffset(dataOffset), m_width(width), m_height(height), m_file(std::move(file))
{
}

Picture* Picture::encoded(int width, int height, std::vector<uint8_t> file)
{
    return new Picture(width, height, std::move(file), 0);
}

Picture* Picture::fromFrame(const AVFrame* frame, int width, int height, int mode)
{
    // Only modes 0 and 288 are accepted; negative target sizes and empty frames give null before
    // any work is done.
    if (!frame || frame->width <= 0 || frame->height <= 0 || (mode != 0 && mode != 288) || width < 0 || height < 0)
        return nullptr;
    // A target size needs both sides positive: 640 x 0 falls back to the frame's own size, not to
    // a 640-wide picture.
    const int w = width > 0 && height > 0 ? width : frame->width;
    const int h = width > 0 && height > 0 ? height : frame->height;
    // Either side above 16384 is refused, which bounds the buffers allocated below.
    if (w > 16384 || h > 16384)
        return nullptr;
    // A composed picture's alpha plane is not shown: its first three planes are what is seen.
    const AVPixelFormat from = frame->format == AV_PIX_FMT_YUVA420P ? AV_PIX_FMT_YUV420P : AVPixelFormat(frame->format);
    const AVPixelFormat to = mode == 0 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
    // Scaling and conversion happen in one bicubic pass: RGBA for the PNG encoder, BGRA for the
    // bitmap constructor.
    SwsContext* sws = sws_getContext(frame->width, frame->height, from, w, h, to, SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVFrame* converted = av_frame_alloc();
    bool ok = sws && converted;
    if (ok) {
        // The engine's converters write whole blocks of pixels: rows padded as its own frames are.
        converted->format = to;
        converted->width = w;
        converted->height = h;
        // sws_scale returns the number of output rows it wrote, so anything other than h counts as
        // a failure.
        ok = av_frame_get_buffer(converted, 64) >= 0
             && sws_scale(sws, frame->data, frame->linesize, 0, frame->height, converted->data, converted->linesize) == h;
    }
    std::vector<uint8_t> pixels;
    if (ok) {
        // Copies row by row so the padding in converted->linesize is dropped, leaving rows of
        // exactly w x 4 bytes as both consumers expect.
        pixels.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(w) * 4, converted->data[0] + size_t(y) * size_t(converted->linesize[0]),
                        size_t(w) * 4);
    }
    av_frame_free(&converted);
    sws_freeContext(sws);
    if (!ok)
        return nullptr;
    // The bitmap constructor copies the pixels and flips them to bottom-up, so the local vector
    // may go out of scope after this.
    if (mode == 288)
        return new Picture(w, h, pixels.data());
    std::vector<uint8_t> png = encodePng(pixels.data(), w, h);
    return png.empty() ? nullptr : encoded(w, h, std::move(png));
}

} // namespace codrava
