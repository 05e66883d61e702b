#include "platform/codec/FrameHeader.h"

#include <cstring>

namespace codrava {

namespace {

int mpegAudioRate(int version, int index)
{
    static const int kRates[] = {44100, 48000, 32000};
    if (index > 2)
        return 0;
    return version == 3 ? kRates[index] : version == 2 ? kRates[index] / 2 : version == 0 ? kRates[index] / 4 : 0;
}

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

} // namespace

std::optional<FrameHeader> FrameHeader::mpegAudio(const uint8_t* b, int have)
{
    if (have < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = 4 - ((b[1] >> 1) & 3);
    const int bitrateIndex = b[2] >> 4;
    const int rate = mpegAudioRate(version, (b[2] >> 2) & 3);
    if (layer == 4 || rate == 0 || bitrateIndex == 15)
        return std::nullopt;
    static const short kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 layers II, III
    };
    const bool one = version == 3;
    FrameHeader f;
    f.bitrate = 1000 * kBitrates[one ? layer - 1 : layer == 1 ? 3 : 4][bitrateIndex];
    f.rate = rate;
    // Free format (bit rate 0) says nothing of its frames' size.
    const int padding = f.bitrate > 0 ? (b[2] >> 1) & 1 : 0;
    if (layer == 1) {
        f.size = (12 * f.bitrate / rate + padding) * 4;
        f.samples = 384;
    } else {
        // MPEG-2 halves layer III's frames only.
        f.samples = layer == 3 && !one ? 576 : 1152;
        f.size = f.samples / 8 * f.bitrate / rate + padding;
    }
    // Version, layer and rate; the channel mode may change from frame to frame.
    f.stream = bigEndian32(b) & 0xFFFE0C00;
    if (layer == 3) {
        const bool mono = (b[3] >> 6) == 3;
        f.tagAt = 4 + (one ? (mono ? 17 : 32) : (mono ? 9 : 17));
    }
    return f;
}

std::optional<FrameHeader> FrameHeader::adts(const uint8_t* b, int have)
{
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    if (have < 7 || b[0] != 0xFF || (b[1] & 0xF6) != 0xF0)
        return std::nullopt;
    const int rateIndex = (b[2] >> 2) & 0x0F;
    const int size = (b[3] & 3) << 11 | b[4] << 3 | b[5] >> 5;
    // A header with its checksum takes nine bytes, without it seven.
    if (rateIndex >= 13 || size < ((b[1] & 1) ? 7 : 9))
        return std::nullopt;
    FrameHeader f;
    f.size = size;
    f.samples = 1024 * ((b[6] & 3) + 1);
    f.rate = kRates[rateIndex];
    f.stream = uint32_t(b[1]) << 8 | (b[2] & 0xFC);
    return f;
}

std::optional<FrameHeader> FrameHeader::ac3(const uint8_t* b, int have)
{
    static const int kRates[] = {48000, 44100, 32000};
    // The engine's parser takes a header once it has its seventh byte: six bytes that end a
    // file are none.
    if (have < 7 || b[0] != 0x0B || b[1] != 0x77)
        return std::nullopt;
    const int bsid = b[5] >> 3;
    const int rateCode = b[4] >> 6;
    FrameHeader f;
    if (bsid <= 10) {
        const int sizeCode = b[4] & 0x3F;
        if (rateCode == 3 || sizeCode >= 38)
            return std::nullopt;
        static const short kKbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
        const int kbps = kKbps[sizeCode / 2];
        // In 16-bit words: 48 kHz and 32 kHz frames are exact, 44.1 kHz ones take a word every
        // other frame.
        const int words = rateCode == 0 ? 2 * kbps : rateCode == 2 ? 3 * kbps : kbps * 1536000 / (44100 * 16) + (sizeCode & 1);
        f.size = 2 * words;
        f.samples = 1536;
        f.rate = kRates[rateCode] >> (bsid > 8 ? bsid - 8 : 0);
    } else if (bsid <= 16) {
        const int type = b[2] >> 6;
        if (type == 3)
            return std::nullopt;
        f.size = 2 * (((b[2] & 7) << 8 | b[3]) + 1);
        int blocks = 6;
        if (rateCode == 3) {
            const int halfCode = (b[4] >> 4) & 3;
            if (halfCode == 3)
                return std::nullopt;
            f.rate = kRates[halfCode] / 2;
        } else {
            static const int kBlocks[] = {1, 2, 3, 6};
            blocks = kBlocks[(b[4] >> 4) & 3];
            f.rate = kRates[rateCode];
        }
        f.samples = 256 * blocks;
        f.ownTime = type != 1 && ((b[2] >> 3) & 7) == 0;
    } else {
        return std::nullopt;
    }
    // A core frame and the dependent frames that extend it share only their rate.
    f.stream = uint32_t(f.rate);
    return f;
}

std::optional<FrameHeader> FrameHeader::of(Kind kind, const uint8_t* bytes, int have)
{
    switch (kind) {
    case Kind::MpegAudio:
        return mpegAudio(bytes, have);
    case Kind::Adts:
        return adts(bytes, have);
    case Kind::Ac3:
        return ac3(bytes, have);
    }
    return std::nullopt;
}

uint8_t FrameHeader::firstByte(Kind kind) { return kind == Kind::Ac3 ? 0x0B : 0xFF; }

int64_t FrameHeader::id3v2Length(const uint8_t* h)
{
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF || ((h[6] | h[7] | h[8] | h[9]) & 0x80))
        return 0;
    const int64_t body = int64_t(h[6]) << 21 | h[7] << 14 | h[8] << 7 | h[9];
    return 10 + body + ((h[5] & 0x10) ? 10 : 0);
}

} // namespace codrava
