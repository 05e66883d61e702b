#include "platform/codec/DemuxSource.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/LibraryState.h"
#include "platform/codec/StreamIo.h"

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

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
    return true;
}

void DemuxSource::close()
{
    if (m_context)
        avformat_close_input(&m_context);
    StreamIo::close(m_io);
}

int64_t DemuxSource::startTime() const
{
    if (!m_context || m_context->start_time == AV_NOPTS_VALUE)
        return 0;
    return m_context->start_time;
}

int64_t DemuxSource::duration() const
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

} // namespace codrava
