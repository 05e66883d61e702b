// What the Info (or Xing) tag of an MP3 file declares: its frames and bytes, and the encoder's
// delay and padding that decoders drop at its start and end. A tag is only a claim: the file
// behind it may be joined to another, cut short or written by a tool that counted wrong.
#pragma once

#include <cstdint>
#include <optional>

struct AVIOContext;

namespace codrava {

struct Mp3InfoTag {
    int64_t frames = 0; // 0: not declared
    int64_t bytes = 0;  // 0: not declared
    // "Info": every frame has the bit rate of the tag's own.
    bool constantRate = false;
    int bitrate = 0;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    // Whether an encoder's extension declares the delay and the padding.
    bool gapless = false;
    int delay = 0;
    int padding = 0;
    // The bytes from the tag's frame to the end of the file; 0 when unknown.
    int64_t streamBytes = 0;

    // Whether the file's size agrees with the frames the tag counts: its byte count, and the
    // frames that many bytes can hold at this rate.
    bool framesHeld() const;
    // What the engine's decoders give of `soundFrames` frames after the tag's. The engine drops
    // the delay, and the padding before the end of the frames the tag counts, wherever that end
    // falls, unless the file is longer than the tag's bytes (two files joined).
    int64_t playedSamples(int64_t soundFrames) const;

    // Reads the tag of the frame right behind the ID3v2 tags at the start; the position of `io`
    // is kept. Nothing when that frame holds no Info or Xing tag.
    static std::optional<Mp3InfoTag> read(AVIOContext* io);
    // The same from the bytes of that frame; `streamBytes` stays unknown.
    static std::optional<Mp3InfoTag> parse(const uint8_t* frame, int size);
};

} // namespace codrava
