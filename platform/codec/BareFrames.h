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

    // Counts the frames of the file at `path`; nothing when it cannot be read or holds no frame.
    // The count is kept for the file while its size and modification time stay, so that opening
    // it again reads none of it.
    static std::optional<Count> count(const std::string& path, Kind kind);
    // The same over a whole stream in memory.
    static std::optional<Count> count(const uint8_t* bytes, int64_t size, Kind kind);
    // The length of the ID3v2 tag whose first ten bytes these are, footer included; 0 when they
    // begin none.
    static int64_t id3v2Length(const uint8_t* header);
};

} // namespace codrava
