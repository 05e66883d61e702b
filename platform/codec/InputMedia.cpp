/*
 * Reads one container through DemuxSource for conversion and delivers either decoded frames (next)
 * or the raw packets of chosen streams (nextPacket), both limited to the range set by setRange.
 * The expected order is openFile or openStream, then prepare, optionally decodeCopiedSound, then
 * setRange, then reads. The first read seeks once, through seekToStart, guarded by m_started. In
 * decoding, next drains both decoders before it reads another packet through decodeStep. Audio is
 * trimmed to the sample at both range ends, while video frames are only kept or dropped.
 * m_audioDone and m_videoDone start true, so a stream without a decoder is never polled.
 */
#include "platform/codec/InputMedia.h"

#include "platform/codec/CodecIds.h"
#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

namespace {

// Microsecond time base for av_rescale_q, which turns stream timestamps into the microseconds used
// for every range value here.
constexpr AVRational kMicro{1, 1000000};
// Longer than any codec's frame and its reach back.
constexpr int64_t kPreroll = 500000;

// Keeps `count` samples of `frame` starting at `first`.
bool cutSamples(AVFrame* frame, int first, int count)
{
    // Keeping the whole frame needs no copy. Otherwise, for example, first 100 and count 500 of a
    // 1152-sample frame give a new 500-sample frame copied from sample 100 on.
    if (first == 0 && count == frame->nb_samples)
        return true;
    AVFrame* cut = av_frame_alloc();
    // On an allocation failure the frame is left untouched and the caller reports Failed.
    if (!cut)
        return false;
    cut->format = frame->format;
    cut->sample_rate = frame->sample_rate;
    av_channel_layout_copy(&cut->ch_layout, &frame->ch_layout);
    cut->nb_samples = count;
    if (count > 0 && av_frame_get_buffer(cut, 0) < 0) {
        av_frame_free(&cut);
        return false;
    }
    if (count > 0)
        av_samples_copy(cut->extended_data, frame->extended_data, 0, first, count,
                        frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    // pts is not advanced by `first`; fromAudio works out the delivered time itself.
    cut->pts = frame->pts;
    // The original's buffers are released and replaced by the cut's, and only the cut's empty
    // shell is freed.
    av_frame_unref(frame);
    av_frame_move_ref(frame, cut);
    av_frame_free(&cut);
    return true;
}

} // namespace

// The packet allocation can fail; prepare checks m_packet before any read.
InputMedia::InputMedia(const CodecObject* owner) : m_owner(owner), m_packet(av_packet_alloc()) {}

InputMedia::~InputMedia()
{
    avcodec_free_context(&m_audioDecoder);
    avcodec_free_context(&m_videoDecoder);
    av_packet_free(&m_packet);
    // m_format.layout holds its own copy of the decoder's layout, so it is uninitialised
    // separately.
    av_channel_layout_uninit(&m_format.layout);
}

bool InputMedia::openFile(const std::string& path) { return m_source.openFile(path, m_owner); }

bool InputMedia::openStream(const Ref<ByteStream>& stream) { return m_source.openStream(stream, m_owner); }

bool InputMedia::prepare(const OutputParams::Settings& s, bool wantAudio, bool wantVideo, bool copy)
{
    AVFormatContext* c = m_source.context();
    if (!c || !m_packet)
        return false;
    std::vector<unsigned> indexes;
    // A valid program index limits every choice below to that program's streams; otherwise all
    // streams are considered in order.
    if (c->nb_programs > 0 && s.program >= 0 && unsigned(s.program) < c->nb_programs) {
        const AVProgram* p = c->programs[s.program];
        indexes.assign(p->stream_index, p->stream_index + p->nb_stream_indexes);
    } else {
        for (unsigned i = 0; i < c->nb_streams; ++i)
            indexes.push_back(i);
    }
    // One slot per input stream, so nextPacket can map any packet's stream_index; -1 means not
    // copied.
    m_copyIndex.assign(c->nb_streams, -1);
    // Streams are counted per type within the chosen set. For copying, bit n of a mask takes the
    // nth stream of that type, wrapping after 64, so an audioMask of 0b101 takes the first and
    // third audio streams.
    int audioSeen = 0, videoSeen = 0, subtitleSeen = 0;
    for (unsigned i : indexes) {
        if (i >= c->nb_streams)
            continue;
        AVStream* st = c->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        // Attached pictures (cover art) never count as video streams.
        const bool cover = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (copy) {
            bool take = false;
            if (type == AVMEDIA_TYPE_AUDIO)
                take = wantAudio && (s.audioMask >> (audioSeen++ % 64) & 1);
            else if (type == AVMEDIA_TYPE_VIDEO && !cover)
                take = wantVideo && (s.videoMask >> (videoSeen++ % 64) & 1);
            else if (type == AVMEDIA_TYPE_SUBTITLE)
                take = (s.subtitleMask >> (subtitleSeen++ % 64) & 1);
            if (take) {
                m_copyIndex[i] = int(m_copy.size());
                m_copy.push_back(st);
            }
            continue;
        }
        // The counter advances only while no stream of that type is chosen, so an audioStream of 2
        // takes the third audio stream, and a negative index takes the first.
        if (type == AVMEDIA_TYPE_AUDIO && wantAudio && !m_audio && audioSeen++ == std::max(0, s.audioStream))
            m_audio = st;
        else if (type == AVMEDIA_TYPE_VIDEO && !cover && wantVideo && !m_video && videoSeen++ == std::max(0, s.videoStream))
            m_video = st;
    }
    // Copying needs no decoders and succeeds only when at least one stream was taken.
    if (copy) {
        m_keySeen.assign(m_copy.size(), false);
        m_pastEnd.assign(m_copy.size(), false);
        return !m_copy.empty();
    }
    // A requested stream that is not there is simply absent from the output.
    if (wantAudio && !m_audio) {
        // Only audio falls back, to the first audio stream in the set; a missing video stream
        // stays absent.
        for (unsigned i : indexes)
            if (i < c->nb_streams && c->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                m_audio = c->streams[i];
                break;
            }
    }
    // A sound decoder that fails to open fails the whole prepare.
    if (m_audio && !openSoundDecoder())
        return false;
    if (m_video) {
        m_videoDecoder = DemuxSource::openDecoder(m_video);
        if (!m_videoDecoder)
            return false;
        m_format.hasVideo = true;
        m_format.width = m_videoDecoder->width;
        m_format.height = m_videoDecoder->height;
        m_format.pixelFormat = m_videoDecoder->pix_fmt;
        // The average frame rate is preferred, and r_frame_rate is used when the average is
        // unknown.
        m_format.frameRate = m_video->avg_frame_rate.num > 0 ? m_video->avg_frame_rate : m_video->r_frame_rate;
        m_format.sampleAspect = m_video->sample_aspect_ratio;
        // Set only once a decoder exists, so next never polls a missing video decoder.
        m_videoDone = false;
    }
    return m_audio || m_video;
}

bool InputMedia::openSoundDecoder()
{
    m_audioDecoder = DemuxSource::openDecoder(m_audio);
    if (!m_audioDecoder)
        return false;
    m_format.hasAudio = true;
    m_format.sampleFormat = m_audioDecoder->sample_fmt;
    m_format.sampleRate = m_audioDecoder->sample_rate;
    av_channel_layout_copy(&m_format.layout, &m_audioDecoder->ch_layout);
    // An unspecified channel order is replaced by the default layout for the same channel count.
    if (m_format.layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_format.layout, m_format.layout.nb_channels);
    m_audioDone = false;
    return true;
}

const AVStream* InputMedia::codableSound() const
{
    // Only a copy of exactly one stream, which must be audio, can be coded again.
    if (m_copy.size() != 1 || m_copy.front()->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return nullptr;
    // An experimental encoder may refuse to open: such sound is copied.
    const AVCodec* encoder = avcodec_find_encoder(m_copy.front()->codecpar->codec_id);
    if (!encoder || (encoder->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
        return nullptr;
    return m_copy.front();
}

bool InputMedia::decodeCopiedSound(OutputParams::Settings& s)
{
    const AVStream* sound = codableSound();
    if (!sound)
        return false;
    // Copy state is cleared so that the stream is decoded through next instead of being copied
    // through nextPacket.
    m_audio = m_copy.front();
    m_copy.clear();
    m_copyIndex.clear();
    m_keySeen.clear();
    m_pastEnd.clear();
    if (!openSoundDecoder())
        return false;
    // The output codec is the source's. No video is wanted, the rate, channels, bit rate and
    // quality are zeroed, and volume is reset to 100.
    s.audioCodec = CodecIds::fromEngine(sound->codecpar->codec_id);
    s.videoCodec = -1;
    s.audioEncoder.clear();
    s.channels = s.sampleRate = s.audioBitrate = s.audioQuality = 0;
    s.sampleClass = 0;
    s.volume = 100;
    const AVCodecDescriptor* d = avcodec_descriptor_get(sound->codecpar->codec_id);
    // Only purely lossless codecs carry a depth class: up to 16 bits gives 1, up to 24 gives 2,
    // anything more gives 3, and unknown gives 0. For example, 24-bit sound gives 2.
    if (d && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY)) {
        // The depth the source holds; an unknown one keeps the decoder's sample format.
        int bits = m_audioDecoder->bits_per_raw_sample;
        if (bits <= 0)
            bits = av_get_bits_per_sample(m_audioDecoder->codec_id);
        s.sampleClass = bits <= 0 ? 0 : bits <= 16 ? 1 : bits <= 24 ? 2 : 3;
    } else if (sound->codecpar->bit_rate > 0 && sound->codecpar->bit_rate <= INT32_MAX) {
        s.audioBitrate = int(sound->codecpar->bit_rate);
    }
    return true;
}

bool InputMedia::cutsInto(int64_t start, int64_t duration) const
{
    // Any positive start leaves out the beginning. A duration of 0 runs to the end, so it leaves
    // out nothing.
    if (start > 0)
        return true;
    if (duration <= 0)
        return false;
    // A range that ends within a sample of the end takes it all.
    const AVStream* sound = m_copy.size() == 1 ? m_copy.front() : m_audio;
    const int rate = sound ? sound->codecpar->sample_rate : 0;
    // One sample's length, rounded up. At 44100 Hz this is 23 µs, so a range of 9,999,980 µs over
    // a 10,000,000 µs source counts as the whole source. Without a sound stream the tolerance is
    // 0.
    const int64_t sample = rate > 0 ? (1000000 + rate - 1) / rate : 0;
    return duration + sample < m_source.duration();
}

void InputMedia::setRange(int64_t start, int64_t duration)
{
    // Negative values are clamped to 0: a start of 0 is the beginning, and a duration of 0 runs to
    // the end.
    m_start = std::max<int64_t>(0, start);
    m_length = std::max<int64_t>(0, duration);
}

int64_t InputMedia::durationOf(int64_t start, int64_t length) const
{
    // What remains after `start`. For example, a 10 s source, a start at 8 s and a length of 5 s
    // give 2 s. When nothing is known to remain, the requested length is returned as it is.
    const int64_t rest = std::max<int64_t>(0, m_source.duration() - std::max<int64_t>(0, start));
    return length > 0 ? std::min(length, rest > 0 ? rest : length) : rest;
}

bool InputMedia::seekToStart()
{
    m_started = true;
    // Decoders need what comes before the start to give its first samples right (overlapping
    // transforms, an MP3's reservoir): decoding begins a while earlier and drops what it
    // gives before the start. Copied packets begin where they are.
    const int64_t from = m_audioDecoder ? m_start - kPreroll : m_start;
    return from <= 0 || m_source.seek(from);
}

bool InputMedia::decodeStep()
{
    AVFormatContext* c = m_source.context();
    const int r = av_read_frame(c, m_packet);
    if (r < 0) {
        // Only an abort stops with false. An I/O error is remembered, then handled like the end of
        // the file.
        if (r == AVERROR_EXIT || StreamIo::aborted(m_owner))
            return false;
        if (r != AVERROR_EOF && c->pb && c->pb->error && c->pb->error != AVERROR_EOF)
            m_wasFailed = true;
        m_eof = true;
        // Sending a null packet flushes the decoders so they give out what they still hold.
        if (m_audioDecoder)
            avcodec_send_packet(m_audioDecoder, nullptr);
        if (m_videoDecoder)
            avcodec_send_packet(m_videoDecoder, nullptr);
        return true;
    }
    // Packets of other streams, or for a decoder already done, are dropped.
    if (m_audio && m_packet->stream_index == m_audio->index && !m_audioDone)
        avcodec_send_packet(m_audioDecoder, m_packet);
    else if (m_video && m_packet->stream_index == m_video->index && !m_videoDone)
        avcodec_send_packet(m_videoDecoder, m_packet);
    av_packet_unref(m_packet);
    return true;
}

FrameSource::Result InputMedia::fromAudio(AVFrame* frame, int64_t& time)
{
    // Falls back to the opened format's rate when the frame does not carry one.
    const int rate = frame->sample_rate > 0 ? frame->sample_rate : m_format.sampleRate;
    int64_t t = frame->best_effort_timestamp;
    // A frame without a timestamp is taken to begin at the range start.
    t = t == AV_NOPTS_VALUE ? m_start : m_source.frameTime(m_audio, t, frame->nb_samples);
    // For example, 1152 samples at 48000 Hz last 24,000 µs.
    const int64_t length = av_rescale(frame->nb_samples, 1000000, rate);
    // To the end is to the end of what the decoder gives, but where the container declares that
    // the sound ends sooner: there the decoder also gives the encoder's padding.
    const bool declaredEnd = m_length <= 0 && m_source.duration() > 0 && m_source.soundEndDeclared();
    const int64_t end = m_length > 0 ? m_start + m_length : declaredEnd ? m_source.duration() : INT64_MAX;
    // Here End only means that this frame yields nothing; next keeps reading.
    if (t + length <= m_start) {
        av_frame_unref(frame);
        return Result::End; // nothing of it is wanted; read on
    }
    int first = 0;
    int count = frame->nb_samples;
    // Samples before the start are skipped: a frame at 990,000 µs with a start at 1,000,000 µs and
    // 48000 Hz skips 480 samples.
    if (t < m_start)
        first = int(std::min<int64_t>(count, av_rescale(m_start - t, rate, 1000000)));
    if (end != INT64_MAX && t + length > end)
        count = std::max(first, int(std::min<int64_t>(count, av_rescale(end - t, rate, 1000000))));
    // Once a frame begins at or after the end, the audio decoder is no longer polled.
    if (t >= end)
        m_audioDone = true;
    if (count == first) {
        av_frame_unref(frame);
        return Result::End;
    }
    if (!cutSamples(frame, first, count - first))
        return Result::Failed;
    // Trimmed frames begin at the start, so their time is clamped to 0.
    time = std::max<int64_t>(0, t - m_start);
    return Result::Frame;
}

FrameSource::Result InputMedia::fromVideo(AVFrame* frame, int64_t& time)
{
    int64_t t = frame->best_effort_timestamp;
    // Video frames without a timestamp cannot be placed, so they are dropped.
    if (t == AV_NOPTS_VALUE) {
        av_frame_unref(frame);
        return Result::End;
    }
    // The frame's time is rescaled to microseconds and made relative to the source's start time.
    t = av_rescale_q(t, m_video->time_base, kMicro) - m_source.startTime();
    if (m_length > 0 && t >= m_start + m_length) {
        m_videoDone = true;
        av_frame_unref(frame);
        return Result::End;
    }
    // Frames decoded from before the range start are dropped.
    if (t < m_start) {
        av_frame_unref(frame);
        return Result::End;
    }
    time = t - m_start;
    return Result::Frame;
}

FrameSource::Result InputMedia::next(AVFrame* frame, bool& video, int64_t& time)
{
    if (!m_started && !seekToStart())
        return Result::Failed;
    while (true) {
        if (StreamIo::aborted(m_owner))
            return Result::Aborted;
        bool progress = false;
        // Audio is polled before video on each pass, and an EAGAIN leaves `progress` false.
        if (!m_audioDone) {
            const int r = avcodec_receive_frame(m_audioDecoder, frame);
            if (r >= 0) {
                if (fromAudio(frame, time) == Result::Frame) {
                    video = false;
                    return Result::Frame;
                }
                progress = true;
            } else if (r == AVERROR_EOF) {
                m_audioDone = true;
            }
        }
        if (!m_videoDone) {
            const int r = avcodec_receive_frame(m_videoDecoder, frame);
            if (r >= 0) {
                if (fromVideo(frame, time) == Result::Frame) {
                    video = true;
                    return Result::Frame;
                }
                progress = true;
            } else if (r == AVERROR_EOF) {
                m_videoDone = true;
            }
        }
        // Both streams are finished; a read error that was remembered turns this end into Failed.
        if (m_audioDone && m_videoDone)
            return m_wasFailed ? Result::Failed : Result::End;
        // A frame that was dropped may have more behind it, so the decoders are polled again
        // before another read.
        if (progress)
            continue;
        if (m_eof) {
            // Drained decoders that still answer EAGAIN have nothing more.
            return m_wasFailed ? Result::Failed : Result::End;
        }
        // decodeStep returns false only on an abort or exit, and those are reported as Aborted or
        // Failed.
        if (!decodeStep())
            return StreamIo::aborted(m_owner) ? Result::Aborted : Result::Failed;
    }
}

FrameSource::Result InputMedia::nextPacket(AVPacket* packet, int& copyIndex, int64_t& time)
{
    if (!m_started && !seekToStart())
        return Result::Failed;
    AVFormatContext* c = m_source.context();
    while (true) {
        if (StreamIo::aborted(m_owner))
            return Result::Aborted;
        const int r = av_read_frame(c, packet);
        // In copying, any read error ends the stream; I/O failures are not told apart.
        if (r < 0)
            return StreamIo::aborted(m_owner) ? Result::Aborted : Result::End;
        const int index = packet->stream_index < int(m_copyIndex.size()) ? m_copyIndex[size_t(packet->stream_index)] : -1;
        if (index < 0) {
            av_packet_unref(packet);
            continue;
        }
        AVStream* st = c->streams[packet->stream_index];
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // pts is preferred over dts. A packet with neither is placed at the range start.
        int64_t t = ts == AV_NOPTS_VALUE ? m_start : av_rescale_q(ts, st->time_base, kMicro) - m_source.startTime();
        const int64_t length = packet->duration > 0 ? av_rescale_q(packet->duration, st->time_base, kMicro) : 0;
        if (m_length > 0 && t >= m_start + m_length) {
            av_packet_unref(packet);
            // The end is reached only when every copied stream has passed it.
            m_pastEnd[size_t(index)] = true;
            if (std::all_of(m_pastEnd.begin(), m_pastEnd.end(), [](bool b) { return b; }))
                return Result::End;
            continue; // other streams may still be inside the range
        }
        const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        if (video) {
            // Copied video can only begin at a key frame.
            if (!m_keySeen[size_t(index)] && !(packet->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(packet);
                continue;
            }
            m_keySeen[size_t(index)] = true;
        } else if (t + length <= m_start && m_start > 0) {
            av_packet_unref(packet);
            continue;
        }
        copyIndex = index;
        time = t - m_start;
        return Result::Frame;
    }
}

} // namespace codrava
