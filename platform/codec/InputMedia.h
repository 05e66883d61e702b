// A container read for conversion: decoded frames or copied packets within a time range.
#pragma once

#include "platform/codec/DemuxSource.h"
#include "platform/codec/FrameSource.h"
#include "platform/codec/OutputParams.h"

#include <vector>

struct AVCodecContext;

namespace codrava {

class InputMedia : public FrameSource {
public:
    explicit InputMedia(const CodecObject* owner);
    ~InputMedia() override;

    bool openFile(const std::string& path);
    bool openStream(const Ref<ByteStream>& stream);

    // Chooses the program and streams and opens the decoders (not for copying).
    bool prepare(const OutputParams::Settings& settings, bool wantAudio, bool wantVideo, bool copy);
    // The one stream a copy takes when it is sound whose codec can code it again; null
    // otherwise.
    const AVStream* codableSound() const;
    // Decodes that sound instead of copying its packets (after a prepare for copying), and
    // has `s` code it again in its own codec, rate and channels, and its depth (lossless) or
    // bit rate (lossy).
    bool decodeCopiedSound(OutputParams::Settings& s);
    // Whether a range (start and duration, 0: to the end) leaves out some of the source.
    bool cutsInto(int64_t start, int64_t duration) const;
    // Start and duration (0: to the end) in microseconds; applied by the next read.
    void setRange(int64_t start, int64_t duration);
    int64_t rangeStart() const { return m_start; }

    SourceFormat format() const override { return m_format; }
    int64_t duration() const override { return durationOf(m_start, m_length); }
    int64_t durationOf(int64_t start, int64_t length) const;
    Result next(AVFrame* frame, bool& video, int64_t& time) override;

    // Copying: the streams taken, and their packets with times moved to the range start.
    const std::vector<AVStream*>& copyStreams() const { return m_copy; }
    Result nextPacket(AVPacket* packet, int& copyIndex, int64_t& time);
    AVFormatContext* context() const { return m_source.context(); }
    int64_t sourceDuration() const { return m_source.duration(); }

private:
    bool openSoundDecoder();
    bool decodeStep();
    Result fromAudio(AVFrame* frame, int64_t& time);
    Result fromVideo(AVFrame* frame, int64_t& time);
    bool seekToStart();

    const CodecObject* m_owner;
    DemuxSource m_source;
    SourceFormat m_format;
    AVStream* m_audio = nullptr;
    AVStream* m_video = nullptr;
    AVCodecContext* m_audioDecoder = nullptr;
    AVCodecContext* m_videoDecoder = nullptr;
    bool m_audioDone = true;
    bool m_videoDone = true;
    bool m_eof = false;
    bool m_started = false;
    int64_t m_start = 0;
    int64_t m_length = 0;
    AVPacket* m_packet = nullptr;
    std::vector<AVStream*> m_copy;
    std::vector<int> m_copyIndex; // input stream index -> copy index or -1
    std::vector<bool> m_keySeen;
    std::vector<bool> m_pastEnd;
    bool m_wasFailed = false;
};

} // namespace codrava
