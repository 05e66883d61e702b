// The frames of a bare stream of sound, read from their headers alone: MPEG audio (layers I to
// III), ADTS AAC, AC-3 and E-AC-3. Where no header declares a length, theirs is what the
// decoders give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace codrava {

class BareFrames {
public:
    enum class Kind { MpegAudio, Adts, Ac3 };

    struct Count {
        int64_t frames = 0;  // that carry sound: an MP3's Info or Xing frame carries none
        int64_t samples = 0; // what those frames decode to
        int sampleRate = 0;  // of the first frame
    };

    // What a frame's header says.
    struct Frame {
        int size = 0; // 0: MPEG audio of a free bit rate, whose header does not say
        int samples = 0;
        int rate = 0;
        int bitrate = 0; // MPEG audio
        int tagAt = 0;   // MPEG audio layer III: where an Info or Xing tag would begin
        bool sound = true;
        uint32_t stream = 0; // what every frame of one stream shares
    };

    // The header of the frame at the start of `bytes` (`have` of them); nothing when none
    // begins there.
    static std::optional<Frame> frameAt(const uint8_t* bytes, int have, Kind kind);
    // Counts the frames of the file at `path`; nothing when it cannot be read.
    // The count is kept for the file while its size and modification time stay, so that opening
    // it again reads none of it.
    static std::optional<Count> count(const std::string& path, Kind kind);
    // The length of the ID3v2 tag whose first ten bytes these are, footer included; 0 when they
    // begin none.
    static int64_t id3v2Length(const uint8_t* header);
};

} // namespace codrava
