// What a player decodes: one container, its chosen audio and video streams, their decoders.
#pragma once

#include "platform/codec/DemuxSource.h"

#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace codrava {

class PlayerDecoder {
public:
    enum class Result { Frame, End, Failed, Aborted };
    enum Want { Audio = 1, Video = 2, Both = 3 };

    explicit PlayerDecoder(const CodecObject* owner);
    ~PlayerDecoder();
    PlayerDecoder(const PlayerDecoder&) = delete;
    PlayerDecoder& operator=(const PlayerDecoder&) = delete;

    // Opens the container and the streams of its first program.
    bool open(const Ref<ByteStream>& stream);
    bool isOpen() const { return m_source.isOpen(); }
    const Ref<ByteStream>& stream() const { return m_stream; }
    // Streams of program n (a file without programs has only program 0); false when absent.
    bool selectProgram(int program);
    // The index-th audio stream of the program; an index that names none keeps the choice.
    bool selectAudioStream(int index);

    bool hasAudio() const { return m_audioDecoder != nullptr; }
    bool hasVideo() const { return m_videoDecoder != nullptr; }
    int64_t duration() const { return m_source.duration(); }
    int videoWidth() const;
    int videoHeight() const;
    // From the sample aspect ratio; 0 x 0 when it is unknown or square.
    int displayWidth() const;
    int displayHeight() const;
    // Length of one video frame in microseconds (40,000 when the rate is unknown).
    int64_t frameDuration() const;
    AVCodecContext* audioContext() const { return m_audioDecoder; }
    // Every audio frame up to the end was returned.
    bool audioDone() const { return m_audioDone; }

    // Positions the container so that the next frames cover `time`, from the key
    // frame at or before it; the decoders forget what they held.
    bool seek(int64_t time);
    // The next decoded frame of the kinds wanted; packets of the other kind are
    // dropped undecoded. Times are microseconds from the container's start.
    Result next(AVFrame* frame, bool& video, int64_t& time, Want want = Both);

private:
    bool openStreams(int program, int audioIndex);
    void closeStreams();
    bool readPacket(Want want);
    bool resetDecoders();

    const CodecObject* m_owner;
    DemuxSource m_source;
    Ref<ByteStream> m_stream;
    int m_program = 0;
    int m_audioIndex = 0;
    AVStream* m_audio = nullptr;
    AVStream* m_video = nullptr;
    AVCodecContext* m_audioDecoder = nullptr;
    AVCodecContext* m_videoDecoder = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_eof = false;
    bool m_audioDone = false;
    bool m_videoDone = false;
    bool m_preferVideo = false;
    bool m_packetsRead = false;
};

} // namespace codrava
