#include "platform/codec/Mp3InfoTag.h"

#include "platform/codec/BareFrames.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
}

namespace codrava {

namespace {

// The samples an MP3 decoder gives before the first of the sound; the engine drops them with
// the encoder's delay, and gives them back before the padding.
constexpr int kDecoderDelay = 529;
constexpr int kTagBytes = 512; // a tag and its encoder's extension lie within them

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Whether `value` and `claim` differ by no more than a sixteenth of the smaller, as the engine
// allows a tag's byte count.
bool near(int64_t value, int64_t claim)
{
    const int64_t least = std::min(value, claim);
    return std::max(value, claim) - least <= least / 16;
}

} // namespace

bool Mp3InfoTag::framesHeld() const
{
    if (frames <= 0 || streamBytes <= 0 || sampleRate <= 0)
        return false;
    if (bytes > 0 && !near(streamBytes, bytes))
        return false;
    // The tag's frame and those it counts, at the least and the most bytes a frame can take
    // at this rate; a sixteenth of the file left to tags at its end.
    const bool one = samplesPerFrame == 1152;
    const double perKbit = samplesPerFrame / 8.0 * 1000 / sampleRate;
    const double least = perKbit * (one ? 32 : 8);
    const double most = perKbit * (one ? 320 : 160) + 1;
    const double counted = double(frames) + 1;
    if (counted * least > double(streamBytes) || counted * most < double(streamBytes - streamBytes / 16))
        return false;
    if (!constantRate || bitrate <= 0)
        return true;
    const double expected = double(streamBytes) / (perKbit * bitrate / 1000);
    return counted <= expected + 1 && counted >= expected - expected / 16 - 1;
}

int64_t Mp3InfoTag::playedSamples(int64_t soundFrames) const
{
    const int64_t total = std::max<int64_t>(0, soundFrames) * samplesPerFrame;
    if (!gapless)
        return total;
    const int64_t skipped = std::min<int64_t>(total, delay + kDecoderDelay);
    int64_t dropped = skipped;
    const bool joined = bytes > 0 && streamBytes > bytes && !near(streamBytes, bytes);
    if (frames > 0 && !joined) {
        const int64_t end = frames * samplesPerFrame;
        const int64_t from = std::max(skipped, end - padding + kDecoderDelay);
        const int64_t to = std::min(total, end);
        if (to > from)
            dropped += to - from;
    }
    return total - dropped;
}

std::optional<Mp3InfoTag> Mp3InfoTag::parse(const uint8_t* b, int size)
{
    const std::optional<BareFrames::Frame> frame = BareFrames::frameAt(b, size, BareFrames::Kind::MpegAudio);
    // Layer III only.
    if (!frame || frame->tagAt == 0)
        return std::nullopt;
    int at = frame->tagAt;
    if (at + 8 > size)
        return std::nullopt;
    Mp3InfoTag tag;
    tag.constantRate = std::memcmp(b + at, "Info", 4) == 0;
    if (!tag.constantRate && std::memcmp(b + at, "Xing", 4) != 0)
        return std::nullopt;
    tag.samplesPerFrame = frame->samples;
    tag.sampleRate = frame->rate;
    tag.bitrate = frame->bitrate;
    const uint32_t flags = bigEndian32(b + at + 4);
    at += 8;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        tag.frames = bigEndian32(b + at);
        at += 4;
    }
    if (flags & 2) {
        if (at + 4 > size)
            return std::nullopt;
        tag.bytes = bigEndian32(b + at);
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

std::optional<Mp3InfoTag> Mp3InfoTag::read(AVIOContext* io)
{
    if (!io || !(io->seekable & AVIO_SEEKABLE_NORMAL))
        return std::nullopt;
    const int64_t kept = avio_seek(io, 0, SEEK_CUR);
    const int64_t fileSize = avio_size(io);
    if (kept < 0 || fileSize <= 0)
        return std::nullopt;
    // The engine looks for the tag in the first frame behind the ID3v2 tags, however many
    // follow each other, and nowhere else.
    int64_t start = 0;
    uint8_t header[10];
    while (avio_seek(io, start, SEEK_SET) == start && avio_read(io, header, 10) == 10) {
        const int64_t tag = BareFrames::id3v2Length(header);
        if (tag == 0)
            break;
        start += tag;
    }
    std::optional<Mp3InfoTag> tag;
    uint8_t bytes[kTagBytes];
    if (avio_seek(io, start, SEEK_SET) == start) {
        const int got = avio_read(io, bytes, kTagBytes);
        if (got > 0)
            tag = parse(bytes, got);
    }
    if (tag)
        tag->streamBytes = std::max<int64_t>(0, fileSize - start);
    avio_seek(io, kept, SEEK_SET);
    return tag;
}

} // namespace codrava
