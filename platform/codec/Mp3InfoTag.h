// What the Info (or Xing) tag of an MP3 file declares: its frames, and the encoder's delay and
// padding that decoders drop at its start and end.
#pragma once

#include <cstdint>
#include <optional>

struct AVIOContext;

namespace codrava {

struct Mp3InfoTag {
    int64_t frames = 0;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    int delay = 0;
    int padding = 0;

    // The samples a decoder gives: the frames' less the delay and the padding.
    int64_t playedSamples() const { return frames * samplesPerFrame - delay - padding; }

    // Reads the tag of the first frame after any ID3v2 tag; the position of `io` is kept.
    // Nothing when the file has no tag that counts its frames and declares the padding.
    static std::optional<Mp3InfoTag> read(AVIOContext* io);
    // The same from the bytes of the file's first frame.
    static std::optional<Mp3InfoTag> parse(const uint8_t* frame, int size);
};

} // namespace codrava
