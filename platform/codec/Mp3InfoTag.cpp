#include "platform/codec/Mp3InfoTag.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
}

namespace codrava {

namespace {

constexpr int kSearch = 4096; // bytes after the ID3v2 tag in which the first frame must start

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

int rateOf(int version, int index)
{
    static const int kRates[] = {44100, 48000, 32000};
    if (index > 2)
        return 0;
    return version == 3 ? kRates[index] : version == 2 ? kRates[index] / 2 : version == 0 ? kRates[index] / 4 : 0;
}

} // namespace

std::optional<Mp3InfoTag> Mp3InfoTag::parse(const uint8_t* b, int size)
{
    if (size < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (b[1] >> 1) & 3;   // 1 layer III
    const int rate = rateOf(version, (b[2] >> 2) & 3);
    if (layer != 1 || rate == 0 || (b[2] >> 4) == 0xF)
        return std::nullopt;
    const bool mono = (b[3] >> 6) == 3;
    const int sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    int at = 4 + sideInfo;
    if (at + 8 > size || (std::memcmp(b + at, "Xing", 4) != 0 && std::memcmp(b + at, "Info", 4) != 0))
        return std::nullopt;
    const uint32_t flags = bigEndian32(b + at + 4);
    at += 8;
    Mp3InfoTag tag;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        tag.frames = bigEndian32(b + at);
        at += 4;
    }
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The encoder's extension: its name, then the delay and the padding, 12 bits each.
    if (tag.frames <= 0 || at + 24 > size)
        return std::nullopt;
    const uint8_t* ext = b + at;
    if (std::memcmp(ext, "LAME", 4) != 0 && std::memcmp(ext, "Lavf", 4) != 0 && std::memcmp(ext, "Lavc", 4) != 0)
        return std::nullopt;
    tag.delay = ext[21] << 4 | ext[22] >> 4;
    tag.padding = (ext[22] & 0x0F) << 8 | ext[23];
    tag.samplesPerFrame = version == 3 ? 1152 : 576;
    tag.sampleRate = rate;
    if (tag.playedSamples() <= 0)
        return std::nullopt;
    return tag;
}

std::optional<Mp3InfoTag> Mp3InfoTag::read(AVIOContext* io)
{
    if (!io || !(io->seekable & AVIO_SEEKABLE_NORMAL))
        return std::nullopt;
    const int64_t kept = avio_seek(io, 0, SEEK_CUR);
    if (kept < 0)
        return std::nullopt;
    std::optional<Mp3InfoTag> tag;
    uint8_t id3[10];
    int64_t start = 0;
    if (avio_seek(io, 0, SEEK_SET) == 0 && avio_read(io, id3, 10) == 10 && std::memcmp(id3, "ID3", 3) == 0) {
        start = 10 + (int64_t(id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 | (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F));
        if (id3[5] & 0x10)
            start += 10; // a footer
    }
    std::vector<uint8_t> bytes(kSearch + 512);
    if (avio_seek(io, start, SEEK_SET) == start) {
        const int got = avio_read(io, bytes.data(), int(bytes.size()));
        for (int i = 0; got > 0 && i + 4 <= got && i < kSearch && !tag; ++i)
            if (bytes[size_t(i)] == 0xFF && (bytes[size_t(i) + 1] & 0xE0) == 0xE0)
                tag = parse(bytes.data() + i, got - i);
    }
    avio_seek(io, kept, SEEK_SET);
    return tag;
}

} // namespace codrava
