/*
 * prepare() decodes the chosen subtitles once through SubtitleTrack::read, encodes each into a
 * stored event with millisecond times, adds a stream with the encoder's parameters to the output
 * and sorts the events by start. writeUntil() is then called as the conversion advances; m_next
 * remembers where it stopped, so each event is taken once, clipped to the converted range and
 * written with times moved to that range's start and scaled by speed.
 */
#include "platform/codec/SubtitleStream.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace codrava {

namespace {

// The recorder's numbers for text subtitle codecs are the engine's own.
AVCodecID codecOf(int codec, const OutputMedia& output)
{
    // Only these two codecs are taken as asked; any other number, 0 included, gives the output's
    // own subtitle codec.
    if (codec == AV_CODEC_ID_MOV_TEXT || codec == AV_CODEC_ID_TEXT)
        return AVCodecID(codec);
    return AVCodecID(output.subtitleCodec());
}

} // namespace

bool SubtitleStream::prepare(const SubtitleTrack::Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath,
                             OutputMedia& output, int codec, const CodecObject* owner)
{
    const AVCodec* encoder = avcodec_find_encoder(codecOf(codec, output));
    if (!encoder || encoder->type != AVMEDIA_TYPE_SUBTITLE)
        return false;
    AVCodecContext* context = nullptr;
    // Text encoders take the decoder's ASS header, so that styles carry over.
    auto opened = [&](AVCodecContext* decoder) {
        context = avcodec_alloc_context3(encoder);
        if (!context)
            return false;
        context->time_base = AVRational{1, 1000};
        if (decoder->subtitle_header && decoder->subtitle_header_size > 0) {
            // One zeroed byte more than the header keeps it NUL-terminated for the encoder.
            context->subtitle_header = static_cast<uint8_t*>(av_mallocz(size_t(decoder->subtitle_header_size) + 1));
            if (!context->subtitle_header)
                return false;
            std::copy(decoder->subtitle_header, decoder->subtitle_header + decoder->subtitle_header_size, context->subtitle_header);
            context->subtitle_header_size = decoder->subtitle_header_size;
        }
        return avcodec_open2(context, encoder, nullptr) >= 0;
    };
    std::vector<uint8_t> buffer(1 << 20);
    auto each = [&](const AVSubtitle& sub, long long start, long long length) {
        AVSubtitle copy = sub;
        copy.start_display_time = 0;
        // The encoder gets display times relative to the event: start 0, end its length in ms.
        copy.end_display_time = uint32_t(std::max(0LL, length));
        const int size = avcodec_encode_subtitle(context, buffer.data(), int(buffer.size()), &copy);
        if (size > 0)
            m_events.push_back({start, length, std::vector<uint8_t>(buffer.begin(), buffer.begin() + size)});
    };
    const bool read = SubtitleTrack::read(choice, media, mediaPath, owner, opened, each);
    bool ok = read && context && !m_events.empty();
    if (ok) {
        AVCodecParameters* parameters = avcodec_parameters_alloc();
        ok = parameters && avcodec_parameters_from_context(parameters, context) >= 0 && output.addSubtitles(parameters);
        avcodec_parameters_free(&parameters);
    }
    avcodec_free_context(&context);
    // A stable sort keeps events with the same start in decoding order.
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
    return ok;
}

bool SubtitleStream::writeUntil(OutputMedia& output, int64_t sourceTime, int64_t start, int64_t length, int speed)
{
    // start and length come in µs, events are in ms: a range starting at 4 s gives from = 4000.
    const int64_t from = start / 1000, to = length > 0 ? (start + length) / 1000 : INT64_MAX;
    speed = std::max(1, speed);
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    for (; ok && m_next < m_events.size(); ++m_next) {
        const Event& e = m_events[m_next];
        // The stop compares the event's unclipped start; m_next is not advanced here, so the event
        // is looked at again on the next call.
        if (sourceTime != INT64_MAX && e.start * 1000 > sourceTime)
            break;
        const int64_t begin = std::max<int64_t>(e.start, from), end = std::min<int64_t>(e.start + e.length, to);
        if (end <= begin || e.data.empty())
            continue;
        if (av_new_packet(packet, int(e.data.size())) < 0) {
            ok = false;
            break;
        }
        std::copy(e.data.begin(), e.data.end(), packet->data);
        // An event at 5000 ms lasting 2000 ms, with from = 4000 and speed 200, gets pts 500 and
        // duration 1000.
        packet->pts = packet->dts = (begin - from) * 100 / speed;
        packet->duration = (end - begin) * 100 / speed;
        packet->flags |= AV_PKT_FLAG_KEY;
        ok = output.writeSubtitle(packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return ok;
}

} // namespace codrava
