// An opened container: from a path or a CodecStream, with the owner's interrupt.
#pragma once

#include "platform/codec/ByteStream.h"
#include "platform/codec/FrameHeader.h"

#include <optional>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;
struct AVIOContext;

namespace codrava {

class DemuxSource {
public:
    DemuxSource() = default;
    ~DemuxSource();
    DemuxSource(const DemuxSource&) = delete;
    DemuxSource& operator=(const DemuxSource&) = delete;

    bool openFile(const std::string& path, const CodecObject* owner);
    bool openStream(const Ref<ByteStream>& stream, const CodecObject* owner);
    void close();

    bool isOpen() const { return m_context != nullptr; }
    AVFormatContext* context() const { return m_context; }

    // Start of the container's time line in microseconds (0 when unknown).
    int64_t startTime() const;
    // How long it plays, in microseconds: for sound alone what its decoders give, which is
    // not always what the container counts.
    int64_t duration() const { return m_duration; }
    // Whether the container declares where the sound ends short of what the engine's decoders
    // give: with moving pictures, or an MP4's edit list, which leaves out the encoder's padding
    // that the decoder gives. Else the sound ends where the decoder ends.
    bool soundEndDeclared() const { return m_soundEndDeclared; }
    // The time of a frame of `samples` (0 for a picture) that `stream`'s decoder gives with this
    // timestamp, in microseconds from the start of what plays.
    int64_t frameTime(const AVStream* stream, int64_t timestamp, int samples = 0) const;
    // Seeks so that the next packets cover `time` (microseconds from the start).
    bool seek(int64_t time);

    // A decoder opened for the stream, threaded as the engine sees fit; null when none.
    static AVCodecContext* openDecoder(AVStream* stream);

private:
    bool finishOpen(const char* url, const CodecObject* owner);
    int64_t containerDuration() const;
    // The played length of sound alone where the container's differs; else `declared`.
    int64_t playedDuration(int64_t declared, const char* url) const;
    // The AC-3 demuxers time their frames in 90 kHz ticks, each frame's length rounded down: at
    // 44.1 kHz the timestamps fall behind the sound by 13 ms a minute. The ticks they give a
    // frame of `samples` there; 0 where a frame's ticks are exact.
    int64_t roundedFrameTicks(const AVStream* stream, int samples) const;
    // The length of bare frames read through the open stream, where it can seek.
    std::optional<int64_t> streamPlayed(FrameHeader::Kind kind) const;

    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    int64_t m_duration = 0;
    bool m_soundEndDeclared = true;
    bool m_timedInRoundedTicks = false;
};

} // namespace codrava
