/*
 * Confirms that a stream holds MPEG audio, ADTS AAC or Monkey's Audio by finding its first frame
 * or header after a leading ID3v2 tag. findFrames takes a header parser and searches a window of
 * bytes for a header whose following frame agrees in version, rate, channels and samples per
 * frame, and which a third frame or a trailing TAG or APE tag confirms. The parsers decode a
 * header into AudioFrameInfo, whose frameLength sets each jump between frames.
 */
#include "tags/sync/AudioFrameSync.h"

#include "tags/stream/ITagStream.h"
#include "tags/stream/TagBytes.h"

#include <cstring>
#include <vector>

using namespace tagbytes;

namespace {

// Bitrates in kbps by the row named on each line and by bitrate index; index 0 is free format,
// which the parser refuses.
const int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2/2.5 Layer II, III
};
// Rows by the two MPEG version bits: 0 is MPEG 2.5, 1 is reserved, 2 is MPEG 2, 3 is MPEG 1;
// columns by sample-rate index.
const int kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
const int kAdtsRates[12] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

int32_t skipTag(ITagStream* s, const char* magic)
{
    uint8_t h[10];
    if (!s || !s->SeekTo(0) || !s->ReadFully(h, 10) || std::memcmp(h, magic, 3) != 0)
        return -1;
    // The tag size is synchsafe at bytes 6-9; the header adds 10 and a footer (flag 0x10 in byte
    // 5) 10 more, so size 1000 with a footer gives 1020.
    const int64_t size = synchsafe(h + 6);
    if (size < 0)
        return -1;
    const int64_t length = size + ((h[5] & 0x10) ? 20 : 10);
    const int64_t fileSize = s->GetSize();
    if (fileSize < 0 || length > fileSize || !s->SeekTo(length))
        return -1;
    return int32_t(length);
}

bool same(const AudioFrameInfo& a, const AudioFrameInfo& b)
{
    return a.version == b.version && a.sampleRate == b.sampleRate && a.channels == b.channels
        && a.samplesPerFrame == b.samplesPerFrame;
}

bool readAt(ITagStream* s, int64_t pos, uint8_t* out, int32_t n)
{
    return s->SeekTo(pos) && s->ReadFully(out, n);
}

using Parser = int32_t (*)(const uint8_t*, AudioFrameInfo*);

// Two consistent frames, then a third one or the end of the file or a trailing tag.
int64_t findFrames(ITagStream* s, Parser parse, int32_t headerSize, int32_t window, bool adts)
{
    if (!s)
        return -1;
    int32_t start = SkipId3v2Header(s);
    if (start < 0)
        start = 0;
    const int64_t size = s->GetSize();
    if (size < 0)
        return -1;
    // window + headerSize - 1 bytes let the last candidate offset still hold a full header, e.g.
    // 1450 + 4 - 1 = 1453 for MPEG.
    const int64_t span = std::min<int64_t>(window + headerSize - 1, size - start);
    if (span < headerSize)
        return -1;
    std::vector<uint8_t> buf(static_cast<size_t>(span));
    if (!readAt(s, start, buf.data(), int32_t(span)))
        return -1;
    for (int32_t off = 0; off < window && off + headerSize <= span; ++off) {
        AudioFrameInfo first;
        if (buf[size_t(off)] != 0xFF || parse(&buf[size_t(off)], &first) < 0)
            continue;
        const int64_t second = start + int64_t(off) + first.frameLength;
        uint8_t h[7];
        AudioFrameInfo next;
        if (!readAt(s, second, h, headerSize) || parse(h, &next) < 0 || !same(first, next))
            continue;
        const int64_t third = second + next.frameLength;
        uint8_t t[7] = {};
        // A second frame that ends too near the end of the file for a whole third header still
        // counts when nothing follows it or a TAG or APET tag starts there.
        if (third + headerSize > size) {
            // Too few bytes for a third header: accept at the end or before a tag.
            const int32_t left = int32_t(std::max<int64_t>(0, size - third));
            if (left == 0 || (readAt(s, third, t, std::min(left, 7)) && (std::memcmp(t, "TAG", 3) == 0)))
                return start + off;
            if (left >= 4 && std::memcmp(t, "APET", 4) == 0)
                return start + off;
            continue;
        }
        if (!readAt(s, third, t, headerSize))
            continue;
        // ADTS reads 7 header bytes and so can test the longer APETAGE signature; MPEG reads only
        // 4.
        if (std::memcmp(t, "TAG", 3) == 0 || std::memcmp(t, adts ? "APETAGE" : "APET", adts ? 7 : 4) == 0)
            return start + off;
        AudioFrameInfo last;
        if (parse(t, &last) >= 0 && same(first, last))
            return start + off;
    }
    return -1;
}

int32_t parseMpeg(const uint8_t* h, AudioFrameInfo* info, bool layer3Only)
{
    if (h[0] != 0xFF || h[1] < 0xE0)
        return -1;
    // Header bits: version (3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5), layer (3 = I, 2 = II, 1 = III),
    // bitrate index, rate index, padding, channel mode (3 = mono) and emphasis.
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    const int mode = h[3] >> 6;
    const int emphasis = h[3] & 3;
    if (layer == 0 || version == 1 || bitrateIndex < 1 || bitrateIndex > 14 || rateIndex == 3 || emphasis == 2)
        return -1;
    if (layer3Only && layer != 1)
        return -1;
    // MPEG 1 Layer II allows only some bitrates per mode: mono above index 10, or stereo at
    // indexes 1-3 and 5, is refused.
    if (version == 3 && layer == 2 && ((mode == 3 && bitrateIndex > 10)
                                       || (mode != 3 && (bitrateIndex <= 3 || bitrateIndex == 5))))
        return -1;
    // MPEG 2.5 Layer III is refused above bitrate index 8.
    if (version == 0 && layer == 1 && bitrateIndex > 8)
        return -1;
    int table;
    if (version == 3)
        table = layer == 3 ? 0 : layer == 2 ? 1 : 2;
    else
        table = layer == 3 ? 3 : 4;
    AudioFrameInfo r;
    r.version = version;
    r.sampleRate = kSampleRates[version][rateIndex];
    r.channels = mode == 3 ? 1 : 2;
    r.bitrate = kBitrates[table][bitrateIndex] * 1000;
    if (layer == 3) {
        r.samplesPerFrame = 384;
        r.frameLength = (12 * r.bitrate / r.sampleRate + padding) * 4;
    } else {
        const bool half = layer == 1 && version != 3;
        r.samplesPerFrame = half ? 576 : 1152;
        // MPEG 1 Layer III at 128 kbps and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, 418 with
        // padding; MPEG 2 and 2.5 Layer III use half the samples and 72.
        r.frameLength = (half ? 72 : 144) * r.bitrate / r.sampleRate + padding;
    }
    if (r.frameLength <= 4)
        return -1;
    if (info)
        *info = r;
    return 0;
}

} // namespace

int32_t SkipId3v2Header(ITagStream* stream)
{
    return skipTag(stream, "ID3");
}

int32_t SkipEa3Header(ITagStream* stream)
{
    return skipTag(stream, "ea3");
}

int32_t ParseMpegAudioHeader(const uint8_t* header, AudioFrameInfo* info)
{
    return header ? parseMpeg(header, info, false) : -1;
}

int32_t ParseMp3FrameHeader(const uint8_t* header, AudioFrameInfo* info)
{
    return header ? parseMpeg(header, info, true) : -1;
}

int32_t ParseAdtsHeader(const uint8_t* h, AudioFrameInfo* info)
{
    // After the 12 sync bits the layer bits must be 0; the ID bit and the protection-absent bit
    // may vary, the latter choosing a 7- or 9-byte header, which the 13-bit frame length includes.
    if (!h || h[0] != 0xFF || (h[1] & 0xF6) != 0xF0)
        return -1;
    const int rateIndex = (h[2] >> 2) & 0xF;
    const int channels = ((h[2] & 1) << 2) | (h[3] >> 6);
    const int length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
    const int headerLength = (h[1] & 1) ? 7 : 9;
    if (rateIndex > 11 || channels == 0 || length <= headerLength)
        return -1;
    AudioFrameInfo r;
    r.version = (h[1] >> 3) & 1;
    r.sampleRate = kAdtsRates[rateIndex];
    r.channels = channels;
    r.samplesPerFrame = 1024;
    r.frameLength = length;
    // E.g. a 371-byte frame at 44100 Hz: 371 * 44100 * 8 / 1024 = 127821 bits per second.
    r.bitrate = int32_t(int64_t(length) * r.sampleRate * 8 / 1024);
    if (info)
        *info = r;
    return 0;
}

int64_t FindMpegAudioStart(ITagStream* stream)
{
    return findFrames(stream, ParseMpegAudioHeader, 4, 1450, false);
}

int64_t FindMp3AudioStart(ITagStream* stream)
{
    return findFrames(stream, ParseMp3FrameHeader, 4, 1450, false);
}

int64_t FindAdtsAudioStart(ITagStream* stream)
{
    return findFrames(stream, ParseAdtsHeader, 7, 1552, true);
}

int64_t FindApeAudioStart(ITagStream* stream)
{
    if (!stream)
        return -1;
    int32_t start = SkipId3v2Header(stream);
    if (start < 0)
        start = 0;
    const int64_t size = stream->GetSize();
    const int64_t span = std::min<int64_t>(4096 + 16, size - start);
    if (span < 16)
        return -1;
    std::vector<uint8_t> buf(static_cast<size_t>(span));
    if (!readAt(stream, start, buf.data(), int32_t(span)))
        return -1;
    // Only the first 4096 offsets are tried, each needing 16 bytes of "MAC " header in the buffer.
    for (int64_t off = 0; off < 4096 && off + 16 <= span; ++off) {
        const uint8_t* p = &buf[size_t(off)];
        if (std::memcmp(p, "MAC ", 4) != 0)
            continue;
        const uint32_t version = le16(p + 4);
        // Below version 3980 channels and rate follow right in the header; from 3980 on, a
        // descriptor length at +8 leads to a header whose bits per sample, channels and rate must
        // be plausible.
        if (version < 3980) {
            const uint32_t channels = le16(p + 10);
            const uint32_t rate = le32(p + 12);
            if (channels >= 1 && channels <= 8 && rate >= 1 && rate <= 655350)
                return start + off;
            continue;
        }
        const uint32_t descriptor = le32(p + 8);
        if (descriptor <= 11)
            continue;
        uint8_t h[24];
        if (!readAt(stream, start + off + int64_t(descriptor), h, 24))
            continue;
        const uint32_t bits = le16(h + 16);
        const uint32_t channels = le16(h + 18);
        const uint32_t rate = le32(h + 20);
        if ((bits == 8 || bits == 16 || bits == 24 || bits == 32) && channels >= 1 && channels <= 8
            && rate >= 1 && rate <= 655350)
            return start + off;
    }
    return -1;
}

int32_t CheckOmaHeader(ITagStream* stream)
{
    if (!stream)
        return -1;
    int32_t start = SkipEa3Header(stream);
    if (start < 0)
        start = 0;
    uint8_t h[6];
    // After an optional ea3 tag an EA3 header must follow with the big-endian value 96 at bytes
    // 4-5; the result is that header's offset.
    if (!readAt(stream, start, h, 6) || std::memcmp(h, "EA3", 3) != 0 || be16(h + 4) != 96)
        return -1;
    return start;
}
