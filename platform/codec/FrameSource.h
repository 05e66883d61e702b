// Where a conversion takes its decoded frames or its packets from.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

struct AVFrame;
struct AVPacket;
struct AVStream;

namespace codrava {

struct SourceFormat {
    bool hasAudio = false;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    AVChannelLayout layout{};
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};
    AVRational sampleAspect{0, 1};
};

class FrameSource {
public:
    enum class Result { Frame, End, Failed, Aborted };

    virtual ~FrameSource() = default;

    virtual SourceFormat format() const = 0;
    // Length of what will be delivered, 0 when unknown.
    virtual int64_t duration() const = 0;
    // The next frame; time is in microseconds from the start of what is delivered.
    virtual Result next(AVFrame* frame, bool& video, int64_t& time) = 0;
};

} // namespace codrava
