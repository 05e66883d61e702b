// The header of one frame of bare sound: MPEG audio (layers I to III: MP1, MP2, MP3), ADTS AAC,
// AC-3 and E-AC-3. What it says of the frame's size, samples and rate, read from its first
// bytes alone.
#pragma once

#include <cstdint>
#include <optional>

namespace codrava {

struct FrameHeader {
    enum class Kind { MpegAudio, Adts, Ac3 };

    int size = 0; // in bytes; 0: MPEG audio of a free bit rate, whose header does not say
    int samples = 0;
    int rate = 0;
    int bitrate = 0; // MPEG audio
    int tagAt = 0;   // MPEG audio layer III: where an Info, Xing or VBRI tag would begin
    // Whether it gives time of its own: E-AC-3's dependent substreams and further programs
    // play along with the first.
    bool ownTime = true;
    uint32_t stream = 0; // what every frame of one stream shares

    // The header of the frame at the start of `bytes` (`have` of them); nothing when none
    // begins there.
    static std::optional<FrameHeader> mpegAudio(const uint8_t* bytes, int have);
    static std::optional<FrameHeader> adts(const uint8_t* bytes, int have);
    // AC-3 and E-AC-3.
    static std::optional<FrameHeader> ac3(const uint8_t* bytes, int have);
    static std::optional<FrameHeader> of(Kind kind, const uint8_t* bytes, int have);
    // The first byte of every header of `kind`.
    static uint8_t firstByte(Kind kind);

    // The length of the ID3v2 tag whose first ten bytes these are, footer included; 0 when
    // they begin none.
    static int64_t id3v2Length(const uint8_t* header);
};

} // namespace codrava
