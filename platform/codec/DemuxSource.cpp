#include "platform/codec/DemuxSource.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/LibraryState.h"
#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// What the Info (or Xing) tag of an MP3's first frame declares: its frames, and the encoder's
// delay and padding that decoders drop at its start and end.
struct InfoTag {
    int64_t frames = 0;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    int delay = 0;
    int padding = 0;

    int64_t played() const { return frames * samplesPerFrame - delay - padding; }
};

constexpr int kSearch = 4096; // bytes after the ID3v2 tag in which the first frame must start

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

int rateOf(int version, int index)
{
    static const int kRates[] = {44100, 48000, 32000};
    if (index > 2)
        return 0;
    return version == 3 ? kRates[index] : version == 2 ? kRates[index] / 2 : version == 0 ? kRates[index] / 4 : 0;
}

std::optional<InfoTag> parseInfoTag(const uint8_t* b, int size)
{
    if (size < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (b[1] >> 1) & 3;   // 1 layer III
    const int rate = rateOf(version, (b[2] >> 2) & 3);
    if (layer != 1 || rate == 0 || (b[2] >> 4) == 0xF)
        return std::nullopt;
    const bool mono = (b[3] >> 6) == 3;
    const int sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    int at = 4 + sideInfo;
    if (at + 8 > size || (std::memcmp(b + at, "Xing", 4) != 0 && std::memcmp(b + at, "Info", 4) != 0))
        return std::nullopt;
    const uint32_t flags = bigEndian32(b + at + 4);
    at += 8;
    InfoTag tag;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        tag.frames = bigEndian32(b + at);
        at += 4;
    }
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The encoder's extension: its name, then the delay and the padding, 12 bits each.
    if (tag.frames <= 0 || at + 24 > size)
        return std::nullopt;
    const uint8_t* ext = b + at;
    if (std::memcmp(ext, "LAME", 4) != 0 && std::memcmp(ext, "Lavf", 4) != 0 && std::memcmp(ext, "Lavc", 4) != 0)
        return std::nullopt;
    tag.delay = ext[21] << 4 | ext[22] >> 4;
    tag.padding = (ext[22] & 0x0F) << 8 | ext[23];
    tag.samplesPerFrame = version == 3 ? 1152 : 576;
    tag.sampleRate = rate;
    if (tag.played() <= 0)
        return std::nullopt;
    return tag;
}

// The tag of the first frame after any ID3v2 tag; the position of `io` is kept.
std::optional<InfoTag> readInfoTag(AVIOContext* io)
{
    if (!io || !(io->seekable & AVIO_SEEKABLE_NORMAL))
        return std::nullopt;
    const int64_t kept = avio_seek(io, 0, SEEK_CUR);
    if (kept < 0)
        return std::nullopt;
    std::optional<InfoTag> tag;
    uint8_t id3[10];
    int64_t start = 0;
    if (avio_seek(io, 0, SEEK_SET) == 0 && avio_read(io, id3, 10) == 10 && std::memcmp(id3, "ID3", 3) == 0) {
        start = 10 + (int64_t(id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 | (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F));
        if (id3[5] & 0x10)
            start += 10; // a footer
    }
    std::vector<uint8_t> bytes(kSearch + 512);
    if (avio_seek(io, start, SEEK_SET) == start) {
        const int got = avio_read(io, bytes.data(), int(bytes.size()));
        for (int i = 0; got > 0 && i + 4 <= got && i < kSearch && !tag; ++i)
            if (bytes[size_t(i)] == 0xFF && (bytes[size_t(i) + 1] & 0xE0) == 0xE0)
                tag = parseInfoTag(bytes.data() + i, got - i);
    }
    avio_seek(io, kept, SEEK_SET);
    return tag;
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
    const int frame = !p ? 0 : p->frame_size > 0 ? p->frame_size : p->codec_id == AV_CODEC_ID_AC3 ? 1536 : 0;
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
    return true;
}

void DemuxSource::close()
{
    if (m_context)
        avformat_close_input(&m_context);
    StreamIo::close(m_io);
    m_duration = 0;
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

int64_t DemuxSource::frameTime(const AVStream* stream, int64_t timestamp) const
{
    const AVCodecParameters* p = stream->codecpar;
    const int64_t lag = wmaFrame(p) > 0 ? av_rescale(2 * wmaFrame(p), AV_TIME_BASE, p->sample_rate) : 0;
    return av_rescale_q(timestamp, stream->time_base, AVRational{1, AV_TIME_BASE}) - startTime() - lag;
}

bool DemuxSource::seek(int64_t time)
{
    if (!m_context)
        return false;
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

int64_t DemuxSource::playedDuration(int64_t counted, const char* url) const
{
    const AVStream* sound = soundAlone(m_context);
    if (!sound)
        return counted;
    const AVCodecParameters* p = sound->codecpar;
    const std::string container = m_context->iformat->name;
    // The container counts whole frames; its Info tag declares what decoders drop of them.
    if (container == "mp3" && p->codec_id == AV_CODEC_ID_MP3) {
        if (const std::optional<InfoTag> tag = readInfoTag(m_context->pb))
            return av_rescale(tag->played(), AV_TIME_BASE, tag->sampleRate);
    }
    // The container counts the first frame, which decoders do not give.
    if (const int frame = wmaFrame(p))
        return std::max<int64_t>(0, counted - av_rescale(frame, AV_TIME_BASE, p->sample_rate));
    // Bare frames give no length, which the engine guesses from the bit rate: they are counted.
    if (m_context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && url) {
        const int64_t length = packetsLength(url, m_context->iformat, m_context->interrupt_callback);
        return length > 0 ? length : counted;
    }
    return counted;
}

} // namespace codrava
