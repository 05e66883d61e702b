#include "platform/codec/Mp3InfoTag.h"

#include "platform/codec/FrameHeader.h"

#include <cstring>

namespace codrava {

namespace {

// The samples an MP3 decoder gives before the first of the sound; the engine drops them with
// the encoder's delay, and gives them back before the padding.
constexpr int kDecoderDelay = 529;

uint32_t tagNumber(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

} // namespace

Mp3InfoTag::Drop Mp3InfoTag::drop(int64_t bytesBehindHeader) const
{
    Drop d;
    if (!gapless)
        return d;
    d.skip = delay + kDecoderDelay;
    // A file longer than its tag's bytes by more than a sixteenth is taken for files joined:
    // the engine then believes no frame count, and drops no padding.
    const bool joined = bytes > 0 && bytesBehindHeader > bytes && bytesBehindHeader - bytes > (bytes >> 4);
    if (frames > 0 && !joined) {
        d.paddingTo = frames * samplesPerFrame;
        d.paddingFrom = d.paddingTo - padding + kDecoderDelay;
    }
    return d;
}

std::optional<Mp3InfoTag> Mp3InfoTag::parse(const uint8_t* b, int size)
{
    const std::optional<FrameHeader> frame = FrameHeader::mpegAudio(b, size);
    if (!frame || frame->tagAt == 0)
        return std::nullopt;
    Mp3InfoTag tag;
    tag.frameSize = frame->size;
    tag.samplesPerFrame = frame->samples;
    int at = frame->tagAt;
    const auto named = [&](int offset, const char* name) { return offset + 4 <= size && std::memcmp(b + offset, name, 4) == 0; };
    if (!named(at, "Xing") && !named(at, "Info")) {
        // A VBRI tag, always 32 bytes behind the header, declares no delay or padding.
        constexpr int kVbri = 36;
        if (!named(kVbri, "VBRI") || kVbri + 18 > size || b[kVbri + 4] != 0 || b[kVbri + 5] != 1)
            return std::nullopt;
        tag.bytes = tagNumber(b + kVbri + 10);
        tag.frames = tagNumber(b + kVbri + 14);
        return tag;
    }
    if (at + 8 > size)
        return std::nullopt;
    const uint32_t flags = tagNumber(b + at + 4);
    at += 8;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        tag.frames = tagNumber(b + at);
        at += 4;
    }
    if (flags & 2) {
        if (at + 4 > size)
            return std::nullopt;
        tag.bytes = tagNumber(b + at);
        at += 4;
    }
    at += (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The encoder's extension: its name, then the delay and the padding, 12 bits each.
    const uint8_t* ext = b + at;
    if (at + 24 <= size
        && (std::memcmp(ext, "LAME", 4) == 0 || std::memcmp(ext, "Lavf", 4) == 0 || std::memcmp(ext, "Lavc", 4) == 0)) {
        tag.gapless = true;
        tag.delay = ext[21] << 4 | ext[22] >> 4;
        tag.padding = (ext[22] & 0x0F) << 8 | ext[23];
    }
    return tag;
}

} // namespace codrava
