// An opened container: from a path or a CodecStream, with the owner's interrupt.
#pragma once

#include "platform/codec/ByteStream.h"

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
    // Whether a header declares that length; else its frames or packets were counted.
    bool lengthDeclared() const { return m_declared; }
    // The time of a frame that `stream`'s decoder gives with this timestamp, in microseconds
    // from the start of what plays.
    int64_t frameTime(const AVStream* stream, int64_t timestamp) const;
    // Seeks so that the next packets cover `time` (microseconds from the start).
    bool seek(int64_t time);

    // A decoder opened for the stream, threaded as the engine sees fit; null when none.
    static AVCodecContext* openDecoder(AVStream* stream);

private:
    bool finishOpen(const char* url, const CodecObject* owner);
    int64_t containerDuration() const;
    // The played length of sound alone where the container's differs; else `declared`. Notes
    // whether a header declares it.
    int64_t playedDuration(int64_t declared, const char* url);

    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    int64_t m_duration = 0;
    bool m_declared = true;
};

} // namespace codrava
