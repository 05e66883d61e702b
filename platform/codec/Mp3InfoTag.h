// What the Info, Xing or VBRI tag in the first frame of an MP3 file declares: its frames and
// bytes, and the encoder's delay and padding. A tag is only a claim: the file behind it may be
// joined to another, cut short or written by a tool that counted wrong. The engine still acts
// on it in its own way, which is what decides what the file decodes to.
#pragma once

#include <cstdint>
#include <optional>

namespace codrava {

struct Mp3InfoTag {
    int64_t frames = 0; // 0: not declared
    int64_t bytes = 0;  // 0: not declared
    int frameSize = 0;  // of the tag's own frame
    int samplesPerFrame = 0;
    // Whether an encoder's extension declares the delay and the padding.
    bool gapless = false;
    int delay = 0;
    int padding = 0;

    // What the engine drops of the decoded sound for the tag: the first `skip` samples it
    // decodes, and the end of every frame that reaches past `paddingFrom` and begins before
    // `paddingTo`, in samples of the frames' time line behind the tag.
    struct Drop {
        int64_t skip = 0;
        int64_t paddingFrom = 0;
        int64_t paddingTo = 0;
    };
    // `bytesBehindHeader`: the file's bytes from the end of the tag frame's header on.
    Drop drop(int64_t bytesBehindHeader) const;
    // Whether the engine takes the tag's frame for a tag: only one that counts frames or bytes.
    // Else it decodes it as sound.
    bool passedOver() const { return frames > 0 || bytes > 0; }

    // The tag of the layer III frame at the start of `frame` (`size` bytes of it); nothing
    // when it holds none.
    static std::optional<Mp3InfoTag> parse(const uint8_t* frame, int size);
};

} // namespace codrava
