/*
 * Turns one container read through DemuxSource into decoded audio and video frames for a player.
 * open wraps the byte stream, then openStreams picks the program's streams: the audioIndex-th
 * audio stream (else the first one) and the first video stream that is not an attached cover
 * picture. It opens a decoder for each and marks every other stream discarded. next alternates
 * between the two decoders and calls readPacket for one more packet only when neither has a frame
 * ready; at end of input it sends null packets to drain them. seek, resetDecoders and next share
 * m_eof, the per-kind done flags and m_packetsRead, which decides whether going back to time 0
 * must reopen the container.
 */
#include "platform/codec/PlayerDecoder.h"

#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

namespace {
// The microsecond time base of the public times; seek converts from it to the video stream's own
// time base.
constexpr AVRational kMicro{1, 1000000};
} // namespace

// One packet is allocated here and reused for every read; open fails if this allocation returned
// null.
PlayerDecoder::PlayerDecoder(const CodecObject* owner) : m_owner(owner), m_packet(av_packet_alloc()) {}

PlayerDecoder::~PlayerDecoder()
{
    // avcodec_free_context and av_packet_free set the pointers they are given to null, so this
    // also runs when no decoder was opened.
    closeStreams();
    av_packet_free(&m_packet);
}

bool PlayerDecoder::open(const Ref<ByteStream>& stream)
{
    if (!m_packet || !m_source.openStream(stream, m_owner))
        return false;
    // Cleared before openStreams so that it ends with resetDecoders rather than seek(0), since a
    // freshly opened container is already at its start.
    m_packetsRead = false;
    if (!openStreams(0, 0)) {
        // Closing the source on failure makes isOpen report false again.
        m_source.close();
        return false;
    }
    // Kept so that seek(0) can reopen the same byte stream from its start.
    m_stream = stream;
    return true;
}

void PlayerDecoder::closeStreams()
{
    avcodec_free_context(&m_audioDecoder);
    avcodec_free_context(&m_videoDecoder);
    m_audio = nullptr;
    m_video = nullptr;
}

bool PlayerDecoder::openStreams(int program, int audioIndex)
{
    AVFormatContext* c = m_source.context();
    if (!c)
        return false;
    std::vector<unsigned> indexes;
    // With programs, the candidate streams are that program's list; without them, only program 0
    // is accepted and it means every stream.
    if (c->nb_programs > 0) {
        if (program < 0 || unsigned(program) >= c->nb_programs)
            return false;
        const AVProgram* p = c->programs[program];
        indexes.assign(p->stream_index, p->stream_index + p->nb_stream_indexes);
    } else {
        if (program != 0)
            return false;
        for (unsigned i = 0; i < c->nb_streams; ++i)
            indexes.push_back(i);
    }
    AVStream* audio = nullptr;
    AVStream* firstAudio = nullptr;
    AVStream* video = nullptr;
    int audioSeen = 0;
    for (unsigned i : indexes) {
        // Program entries are checked against nb_streams before indexing.
        if (i >= c->nb_streams)
            continue;
        AVStream* st = c->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO) {
            if (!firstAudio)
                firstAudio = st;
            // audioSeen counts audio streams in program order. For example, with audio at streams
            // 1 and 3 and audioIndex 1, stream 3 is chosen; with audioIndex 5 nothing matches,
            // firstAudio is used and m_audioIndex becomes 0.
            if (audioSeen++ == audioIndex)
                audio = st;
        } else if (type == AVMEDIA_TYPE_VIDEO && !video && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            video = st; // a cover picture is not video
        }
    }
    const bool asked = audio != nullptr;
    if (!audio)
        audio = firstAudio;
    // Old decoders are freed only after the scan. Discarding every stream and then re-enabling the
    // chosen ones makes av_read_frame deliver only their packets.
    closeStreams();
    for (unsigned i = 0; i < c->nb_streams; ++i)
        c->streams[i]->discard = AVDISCARD_ALL;
    // A stream whose decoder fails to open stays discarded; success needs at least one of the two.
    if (audio && (m_audioDecoder = DemuxSource::openDecoder(audio)) != nullptr) {
        m_audio = audio;
        m_audio->discard = AVDISCARD_DEFAULT;
    }
    if (video && (m_videoDecoder = DemuxSource::openDecoder(video)) != nullptr) {
        m_video = video;
        m_video->discard = AVDISCARD_DEFAULT;
    }
    if (!m_audio && !m_video)
        return false;
    m_program = program;
    m_audioIndex = asked ? audioIndex : 0;
    return m_packetsRead ? seek(0) : resetDecoders(); // a fresh container is at its start
}

bool PlayerDecoder::selectProgram(int program)
{
    // Already on this program with a stream open: nothing is reopened.
    if (program == m_program && (m_audio || m_video))
        return true;
    if (openStreams(program, 0))
        return true;
    // When the new program cannot be opened, the previous choice is restored; the restore's own
    // result is not checked, and false is returned either way.
    openStreams(m_program, m_audioIndex); // keep what played before
    return false;
}

bool PlayerDecoder::selectAudioStream(int index)
{
    AVFormatContext* c = m_source.context();
    if (!c || index < 0)
        return false;
    // Counts the program's audio streams, so an index past them is rejected before anything is
    // torn down.
    int count = 0;
    if (c->nb_programs > 0) {
        const AVProgram* p = c->programs[m_program];
        for (unsigned i = 0; i < p->nb_stream_indexes; ++i)
            count += c->streams[p->stream_index[i]]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    } else {
        for (unsigned i = 0; i < c->nb_streams; ++i)
            count += c->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (index >= count)
        return false;
    // The same index needs no reopen.
    return index == m_audioIndex || openStreams(m_program, index);
}

int PlayerDecoder::videoWidth() const { return m_videoDecoder ? m_videoDecoder->width : 0; }

int PlayerDecoder::videoHeight() const { return m_videoDecoder ? m_videoDecoder->height : 0; }

int PlayerDecoder::displayWidth() const
{
    if (!m_video)
        return 0;
    // The stream's ratio is preferred; the codec parameters' ratio is the fallback.
    const AVRational sar = m_video->sample_aspect_ratio.num > 0 ? m_video->sample_aspect_ratio
                                                                 : m_video->codecpar->sample_aspect_ratio;
    // Unknown or square pixels give 0. Example: 720 coded pixels with SAR 16:15 gives
    // av_rescale(720, 16, 15) = 768.
    if (sar.num <= 0 || sar.den <= 0 || sar.num == sar.den)
        return 0;
    return int(av_rescale(videoWidth(), sar.num, sar.den));
}

// Only the width is stretched, so the height stays the coded one.
int PlayerDecoder::displayHeight() const { return displayWidth() > 0 ? videoHeight() : 0; }

int64_t PlayerDecoder::frameDuration() const
{
    if (!m_video)
        return 40000;
    const AVRational rate = m_video->avg_frame_rate.num > 0 ? m_video->avg_frame_rate : m_video->r_frame_rate;
    // Example: an average rate of 30000/1001 gives 1000000 × 1001 / 30000, rounded to 33367 µs.
    return rate.num > 0 && rate.den > 0 ? av_rescale(1000000, rate.den, rate.num) : 40000;
}

bool PlayerDecoder::seek(int64_t time)
{
    if (!m_source.isOpen())
        return false;
    // Time 0 or less means the start.
    if (time <= 0) {
        if (!m_packetsRead)
            return resetDecoders();
        // Back to the start as a fresh open sees it: a seek there loses the priming
        // samples some containers tell the decoder to drop.
        m_packetsRead = false;
        if (m_source.openStream(m_stream, m_owner) && openStreams(m_program, m_audioIndex))
            return true;
        closeStreams();
        m_source.close();
        return false;
    }
    bool ok = false;
    if (m_video) {
        // On the picture's own time base, rounded down: a key frame just after the
        // time must never be taken for one before it.
        const int64_t target = av_rescale_q_rnd(m_source.startTime() + time, kMicro, m_video->time_base,
                                                AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
        // Example: startTime 0, time 2,500,000 µs and time base 1/90000 give target 225000.
        // AVSEEK_FLAG_BACKWARD then lands on the key frame at or before it.
        ok = av_seek_frame(m_source.context(), m_video->index, target, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    // Without video, or when the video seek fails, DemuxSource's own seek is tried.
    if (!ok)
        ok = m_source.seek(time);
    // The decoders are flushed even after a failed seek; the result then reports false.
    return resetDecoders() && ok;
}

bool PlayerDecoder::resetDecoders()
{
    if (m_audioDecoder)
        avcodec_flush_buffers(m_audioDecoder);
    if (m_videoDecoder)
        avcodec_flush_buffers(m_videoDecoder);
    m_eof = false;
    // A kind without a decoder counts as done, so next's end test never waits for it.
    m_audioDone = !m_audioDecoder;
    m_videoDone = !m_videoDecoder;
    return true;
}

bool PlayerDecoder::readPacket(Want want)
{
    AVFormatContext* c = m_source.context();
    const int r = av_read_frame(c, m_packet);
    // Any read attempt, even a failing one, marks the container as no longer at a fresh start.
    m_packetsRead = true;
    if (r < 0) {
        // An interrupt or an aborted owner returns false, which next turns into Aborted.
        if (r == AVERROR_EXIT || StreamIo::aborted(m_owner))
            return false;
        // Any other read error is treated as end of input. Only the wanted decoders get the null
        // packet that starts draining; next ends on m_eof for the others.
        m_eof = true;
        if (m_audioDecoder && (want & Audio))
            avcodec_send_packet(m_audioDecoder, nullptr);
        if (m_videoDecoder && (want & Video))
            avcodec_send_packet(m_videoDecoder, nullptr);
        return true;
    }
    // Packets of other streams, of an unwanted kind or for a decoder already done are dropped
    // undecoded; the send result is ignored.
    if (m_audio && m_packet->stream_index == m_audio->index && (want & Audio) && !m_audioDone)
        avcodec_send_packet(m_audioDecoder, m_packet);
    else if (m_video && m_packet->stream_index == m_video->index && (want & Video) && !m_videoDone)
        avcodec_send_packet(m_videoDecoder, m_packet);
    // The packet is unreferenced so that the next av_read_frame can reuse it.
    av_packet_unref(m_packet);
    return true;
}

PlayerDecoder::Result PlayerDecoder::next(AVFrame* frame, bool& video, int64_t& time, Want want)
{
    if (!m_source.isOpen())
        return Result::Failed;
    const bool audioWanted = (want & Audio) && m_audioDecoder;
    const bool videoWanted = (want & Video) && m_videoDecoder;
    while (true) {
        if (StreamIo::aborted(m_owner))
            return Result::Aborted;
        // Take turns so that neither kind waits for the other's whole backlog.
        for (int turn = 0; turn < 2; ++turn) {
            // m_preferVideo picks which kind goes first; after a frame the other kind goes first
            // on the next call. Example: with m_preferVideo false, turn 0 tries audio.
            const bool tryVideo = (turn == 0) == m_preferVideo;
            AVCodecContext* dec = tryVideo ? m_videoDecoder : m_audioDecoder;
            bool& done = tryVideo ? m_videoDone : m_audioDone;
            if (!(tryVideo ? videoWanted : audioWanted) || done)
                continue;
            const int r = avcodec_receive_frame(dec, frame);
            // AVERROR_EOF comes only after the null packet, once the decoder holds nothing more.
            if (r == AVERROR_EOF) {
                done = true;
                continue;
            }
            // EAGAIN or an error moves on to the other kind, then to reading another packet.
            if (r < 0)
                continue;
            const AVStream* st = tryVideo ? m_video : m_audio;
            const int64_t ts = frame->best_effort_timestamp;
            // A video frame without a timestamp cannot be placed in time and is dropped; audio
            // without one gets time 0.
            if (ts == AV_NOPTS_VALUE && tryVideo) {
                av_frame_unref(frame);
                continue;
            }
            time = ts == AV_NOPTS_VALUE ? 0 : m_source.frameTime(st, ts, tryVideo ? 0 : frame->nb_samples);
            video = tryVideo;
            m_preferVideo = !tryVideo;
            return Result::Frame;
        }
        if ((!audioWanted || m_audioDone) && (!videoWanted || m_videoDone))
            return Result::End;
        if (m_eof)
            return Result::End; // drained decoders that still answer EAGAIN have nothing more
        // readPacket fails only on an interrupt; Failed covers one that StreamIo does not report
        // as an abort.
        if (!readPacket(want))
            return StreamIo::aborted(m_owner) ? Result::Aborted : Result::Failed;
    }
}

} // namespace codrava
