#include "platform/codec/DemuxSource.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/FrameCount.h"
#include "platform/codec/LibraryState.h"
#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <optional>
#include <string>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

namespace {

// The frame of WMA 1 and 2, in samples; 0 for other codecs. Their decoders give nothing for the
// first frame, and each frame they give bears the time of the one after it.
int wmaFrame(const AVCodecParameters* p)
{
    if ((p->codec_id != AV_CODEC_ID_WMAV1 && p->codec_id != AV_CODEC_ID_WMAV2) || p->sample_rate <= 0)
        return 0;
    if (p->sample_rate <= 16000)
        return 512;
    if (p->sample_rate <= 22050 || (p->sample_rate <= 32000 && p->codec_id == AV_CODEC_ID_WMAV1))
        return 1024;
    return 2048;
}

// The samples of every frame of a codec whose frames are all alike; 0 otherwise. The engine does
// not say it of AC-3, whose frames are always 1,536 samples long.
int fixedFrame(const AVCodecParameters* p)
{
    return p->frame_size > 0 ? p->frame_size : p->codec_id == AV_CODEC_ID_AC3 ? 1536 : 0;
}

// The one sound stream of a container without moving pictures; null otherwise.
const AVStream* soundAlone(const AVFormatContext* c)
{
    const AVStream* sound = nullptr;
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVStream* s = c->streams[i];
        const AVMediaType type = s->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return nullptr;
        if (type == AVMEDIA_TYPE_AUDIO) {
            if (sound)
                return nullptr;
            sound = s;
        }
    }
    return sound;
}

// The sum of the packets' lengths of the only sound stream of the file at `url`, read by a
// container of its own so that the caller's reading position stays; 0 when it cannot be read.
int64_t packetsLength(const char* url, const AVInputFormat* format, const AVIOInterruptCB& interrupt)
{
    AVFormatContext* c = avformat_alloc_context();
    if (!c)
        return 0;
    c->protocol_whitelist = av_strdup("file");
    c->interrupt_callback = interrupt;
    if (avformat_open_input(&c, url, format, nullptr) < 0)
        return 0;
    // Without the streams' parameters the first packets have no length.
    const AVStream* sound = avformat_find_stream_info(c, nullptr) >= 0 ? soundAlone(c) : nullptr;
    // Frames of a fixed size are counted in samples: the lengths of their packets are rounded
    // to the container's ticks, and over an hour the rounding adds up to a second.
    const AVCodecParameters* p = sound ? sound->codecpar : nullptr;
    const int frame = p ? fixedFrame(p) : 0;
    int64_t total = 0;
    AVPacket* packet = sound ? av_packet_alloc() : nullptr;
    while (packet && av_read_frame(c, packet) >= 0) {
        if (packet->stream_index == sound->index)
            total += frame > 0 ? frame : std::max<int64_t>(0, packet->duration);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    int64_t length = 0;
    if (sound && frame > 0 && p->sample_rate > 0)
        length = av_rescale(total, AV_TIME_BASE, p->sample_rate);
    else if (sound)
        length = av_rescale_q(total, sound->time_base, AVRational{1, AV_TIME_BASE});
    avformat_close_input(&c);
    return length;
}

// The frames of the engine's demuxers of bare sound.
std::optional<FrameCount::Kind> bareFrames(const std::string& container)
{
    if (container == "mp3")
        return FrameCount::Kind::MpegAudio;
    if (container == "aac")
        return FrameCount::Kind::Adts;
    if (container == "ac3" || container == "eac3")
        return FrameCount::Kind::Ac3;
    return std::nullopt;
}

} // namespace

DemuxSource::~DemuxSource() { close(); }

bool DemuxSource::openFile(const std::string& path, const CodecObject* owner)
{
    close();
    // An open started while the library-wide interrupt is up fails, whoever opens.
    if (path.empty() || StreamIo::aborted(owner) || LibraryState::interrupted())
        return false;
    // A named pipe without a writer would block in the open itself, where no interrupt reaches;
    // as a stream it waits in its reads, which an interrupt ends.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        const Ref<ByteStream> pipe(ByteStream::openFile(path, false));
        return pipe && openStream(pipe, owner);
    }
    m_context = avformat_alloc_context();
    if (!m_context)
        return false;
    // Only plain files: a recorder path must never reach a network protocol.
    m_context->protocol_whitelist = av_strdup("file");
    return finishOpen(path.c_str(), owner);
}

bool DemuxSource::openStream(const Ref<ByteStream>& stream, const CodecObject* owner)
{
    close();
    if (!stream || StreamIo::aborted(owner) || LibraryState::interrupted())
        return false;
    m_io = StreamIo::open(stream, false, owner);
    if (!m_io)
        return false;
    m_context = avformat_alloc_context();
    if (!m_context) {
        StreamIo::close(m_io);
        return false;
    }
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return finishOpen(nullptr, owner);
}

bool DemuxSource::finishOpen(const char* url, const CodecObject* owner)
{
    m_context->interrupt_callback = StreamIo::interruptFor(owner);
    const int opened = avformat_open_input(&m_context, url, nullptr, nullptr);
    if (opened < 0) {
        noteEngineFailure(opened);
        m_context = nullptr; // freed by the failed open
        StreamIo::close(m_io);
        return false;
    }
    const int found = avformat_find_stream_info(m_context, nullptr);
    if (found < 0 || StreamIo::aborted(owner)) {
        noteEngineFailure(found);
        close();
        return false;
    }
    m_duration = playedDuration(containerDuration(), url);
    const std::string container = m_context->iformat->name;
    m_soundEndDeclared = !soundAlone(m_context) || container.rfind("mov,mp4", 0) == 0;
    m_timedInRoundedTicks = container == "ac3" || container == "eac3";
    return true;
}

void DemuxSource::close()
{
    if (m_context)
        avformat_close_input(&m_context);
    StreamIo::close(m_io);
    m_duration = 0;
    m_soundEndDeclared = true;
    m_timedInRoundedTicks = false;
}

int64_t DemuxSource::startTime() const
{
    if (!m_context || m_context->start_time == AV_NOPTS_VALUE)
        return 0;
    return m_context->start_time;
}

int64_t DemuxSource::containerDuration() const
{
    if (!m_context)
        return 0;
    if (m_context->duration != AV_NOPTS_VALUE && m_context->duration > 0)
        return m_context->duration;
    int64_t longest = 0;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        const AVStream* s = m_context->streams[i];
        if (s->duration != AV_NOPTS_VALUE) {
            const int64_t d = av_rescale_q(s->duration, s->time_base, AVRational{1, AV_TIME_BASE});
            if (d > longest)
                longest = d;
        }
    }
    return longest;
}

int64_t DemuxSource::roundedFrameTicks(const AVStream* stream, int samples) const
{
    const AVCodecParameters* p = stream->codecpar;
    if (!m_timedInRoundedTicks || samples <= 0 || p->sample_rate <= 0 || stream->time_base.num <= 0)
        return 0;
    const int64_t exact = int64_t(samples) * stream->time_base.den;
    const int64_t perTick = int64_t(p->sample_rate) * stream->time_base.num;
    const int64_t ticks = exact / perTick;
    return ticks * perTick != exact ? ticks : 0;
}

int64_t DemuxSource::frameTime(const AVStream* stream, int64_t timestamp, int samples) const
{
    const AVCodecParameters* p = stream->codecpar;
    // There a timestamp counts the frames before it.
    if (const int64_t ticks = roundedFrameTicks(stream, samples))
        return av_rescale((timestamp + ticks / 2) / ticks * samples, AV_TIME_BASE, p->sample_rate) - startTime();
    const int frame = wmaFrame(p);
    const int64_t lag = frame > 0 ? av_rescale(2 * frame, AV_TIME_BASE, p->sample_rate) : 0;
    return av_rescale_q(timestamp, stream->time_base, AVRational{1, AV_TIME_BASE}) - startTime() - lag;
}

bool DemuxSource::seek(int64_t time)
{
    if (!m_context)
        return false;
    // Where the demuxer's ticks fall behind the sound, the frame that holds `time` bears the
    // ticks of the frames before it.
    const AVStream* sound = soundAlone(m_context);
    const int samples = sound ? fixedFrame(sound->codecpar) : 0;
    if (const int64_t ticks = sound ? roundedFrameTicks(sound, samples) : 0) {
        const int64_t frame = std::max<int64_t>(0, time) * sound->codecpar->sample_rate / (int64_t(AV_TIME_BASE) * samples);
        const int64_t start = sound->start_time != AV_NOPTS_VALUE ? sound->start_time : 0;
        const int64_t target = start + frame * ticks;
        return avformat_seek_file(m_context, sound->index, INT64_MIN, target, target, 0) >= 0
            || av_seek_frame(m_context, sound->index, target, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    const int64_t target = startTime() + time;
    return avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0) >= 0
        || av_seek_frame(m_context, -1, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

AVCodecContext* DemuxSource::openDecoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return nullptr;
    if (avcodec_parameters_to_context(c, stream->codecpar) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    c->pkt_timebase = stream->time_base;
    c->thread_count = 0; // as many as the engine sees fit
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

std::optional<int64_t> DemuxSource::streamPlayed(FrameHeader::Kind kind) const
{
    AVIOContext* io = m_context->pb;
    const int64_t size = io && (io->seekable & AVIO_SEEKABLE_NORMAL) ? avio_size(io) : -1;
    const int64_t kept = size > 0 ? avio_seek(io, 0, SEEK_CUR) : -1;
    if (kept < 0)
        return std::nullopt;
    const FrameCount::Reader read = [io](int64_t offset, uint8_t* buffer, int64_t count) -> int64_t {
        if (avio_seek(io, offset, SEEK_SET) != offset)
            return -1;
        const int got = avio_read(io, buffer, int(std::min<int64_t>(count, INT32_MAX)));
        return got == AVERROR_EOF ? 0 : got < 0 ? -1 : got;
    };
    const std::optional<int64_t> played = FrameCount::played(read, size, kind);
    avio_seek(io, kept, SEEK_SET);
    return played;
}

int64_t DemuxSource::playedDuration(int64_t declared, const char* url) const
{
    const AVStream* sound = soundAlone(m_context);
    if (!sound)
        return declared;
    const AVCodecParameters* p = sound->codecpar;
    const std::string container = m_context->iformat->name;
    // Bare frames declare no length: an MP3's Info tag claims one, and the engine guesses the
    // others' from their bit rate. Their frames are counted; where that cannot be done (a pipe, a
    // failing read), the engine's own length stands.
    if (const std::optional<FrameCount::Kind> kind = bareFrames(container)) {
        const std::optional<int64_t> counted = url ? FrameCount::played(url, *kind) : streamPlayed(*kind);
        return counted.value_or(declared);
    }
    // The container counts the first frame, which decoders do not give.
    if (const int frame = wmaFrame(p))
        return std::max<int64_t>(0, declared - av_rescale(frame, AV_TIME_BASE, p->sample_rate));
    // Other sound without a length: its packets are counted.
    if (m_context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && url) {
        const int64_t length = packetsLength(url, m_context->iformat, m_context->interrupt_callback);
        if (length > 0)
            return length;
    }
    return declared;
}

} // namespace codrava
