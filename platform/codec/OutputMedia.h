// The output of a conversion or merge: encoders (or copied streams) and the muxer.
#pragma once

#include "platform/codec/ByteStream.h"
#include "platform/codec/FrameSource.h"
#include "platform/codec/OutputParams.h"

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVAudioFifo;
struct AVCodecParameters;
struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace codrava {

class OutputMedia {
public:
    explicit OutputMedia(const CodecObject* owner);
    ~OutputMedia();
    OutputMedia(const OutputMedia&) = delete;
    OutputMedia& operator=(const OutputMedia&) = delete;

    // Writes to the stream when there is one, else to the file at path, which is
    // opened by writeHeader(). A null or empty muxer is guessed from the path;
    // "framedump" writes Matroska of key frames only and PCM sound.
    bool create(const std::string& path, const Ref<ByteStream>& stream, const char* muxer);
    // Re-encoding output for a source of that format; false when a codec, an
    // encoder or the container refuses.
    bool addEncoders(const OutputParams::Settings& settings, const SourceFormat& source);
    // Copying output: one stream per source stream, encodings unchanged.
    bool addCopies(const std::vector<AVStream*>& streams, const OutputParams::Settings& settings);
    // Whether the muxer takes these streams: a header written to memory. Its table of
    // known codecs answers "unknown" for many pairs that it then refuses.
    bool headerAccepted() const;
    bool writeHeader();

    bool writeAudio(AVFrame* frame);
    bool writeVideo(AVFrame* frame, int64_t time);
    // time shift in microseconds added to the packet's times.
    bool writeCopied(AVPacket* packet, int copyIndex, AVRational sourceBase, int64_t shift);

    // A stream of subtitle packets encoded elsewhere, added before the header; false when
    // the container takes no subtitles of that codec.
    bool addSubtitles(const AVCodecParameters* parameters);
    // The container's own subtitle codec (none when it has none).
    int subtitleCodec() const;
    // A subtitle packet with times in milliseconds.
    bool writeSubtitle(AVPacket* packet);

    // Ends a source's sound: what the resampler still holds (its filter's delay) is queued
    // to encode, so that the next sound starts right after it.
    bool endSound();

    // Flushes the encoders and completes the file; idempotent.
    bool finish();
    // End of what has been written, in microseconds.
    int64_t endTime() const;
    bool hasAudio() const { return m_audioEncoder != nullptr; }
    // The sound encoder's rate and layout (0 and null without sound), and the samples
    // written to it so far, queued ones included.
    int audioRate() const;
    const AVChannelLayout* audioLayout() const;
    int64_t audioSamples() const;
    bool hasVideo() const { return m_videoEncoder != nullptr; }
    bool headerWritten() const { return m_headerWritten; }

private:
    bool openAudio(const OutputParams::Settings& s, const SourceFormat& src, AVCodecID id);
    bool openVideo(const OutputParams::Settings& s, const SourceFormat& src, AVCodecID id);
    // Opens the configured encoder and gives it a stream of the output.
    AVStream* openEncoder(AVCodecContext* encoder);
    bool encodeFifo(bool flush);
    bool sendAudio(AVFrame* frame);
    bool drain(AVCodecContext* encoder, AVStream* stream);
    bool configureResampler(const AVFrame* frame);
    // Moves what the resampler still holds (its filter's delay) into the queue to encode.
    bool drainResampler();
    bool openTarget();
    void addChapters(const OutputParams::Settings& s);
    void addMetadata(const OutputParams::Settings& s);

    const CodecObject* m_owner;
    std::string m_path;
    Ref<ByteStream> m_target;
    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_headerWritten = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_frameDump = false; // every video frame a key frame, PCM sound

    AVCodecContext* m_audioEncoder = nullptr;
    AVStream* m_audioStream = nullptr;
    SwrContext* m_swr = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_encodeFrame = nullptr;
    int m_swrFormat = -1;
    int m_swrRate = 0;
    AVChannelLayout m_swrLayout{};
    double m_gain = 1.0;
    int64_t m_samplesSent = 0;
    // Samples coded first that decoders do not give.
    int64_t m_unplayed = 0;

    AVCodecContext* m_videoEncoder = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_subtitleStream = nullptr;
    SwsContext* m_sws = nullptr;
    AVFrame* m_scaled = nullptr;
    int64_t m_lastVideoPts = INT64_MIN;

    std::vector<AVStream*> m_copies;
    std::vector<int64_t> m_copyEnd;
    std::vector<int64_t> m_copyLastDts;
};

} // namespace codrava
