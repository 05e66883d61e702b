// The recorder's codec-id and pixel-format numbering, translated to the engine's.
#pragma once

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
}

namespace codrava {

class CodecIds {
public:
    // Ids the recorder never names travel in a private range, so they survive a
    // round trip through the recorder unchanged.
    static constexpr int kPrivateBase = 0x7F000000;

    // AV_CODEC_ID_NONE for 0, -1 and unknown ids.
    static AVCodecID toEngine(int recorderId);
    // 0 for AV_CODEC_ID_NONE.
    static int fromEngine(AVCodecID id);
    // Codec tag the engine should write for an id that is a variant of another codec.
    static unsigned streamTag(int recorderId);

    static AVPixelFormat pixelToEngine(int recorderFormat);
    static int pixelFromEngine(AVPixelFormat format);
};

} // namespace codrava
