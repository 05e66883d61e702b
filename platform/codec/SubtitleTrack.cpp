/*
 * Loads a text subtitle stream into a libass track and draws it onto pictures. choiceOf() cuts a
 * family's settings out of flat maps, and select() reloads only when the choice's key changes.
 * read() demuxes and decodes the chosen stream, handing the open decoder and each subtitle with
 * its start and length in ms to two callbacks, which load() points at libass. applyStyle() then
 * rewrites every style from the settings, and drawOn() renders the track at a time into a copy of
 * the picture.
 */
#include "platform/codec/SubtitleTrack.h"

#include "platform/codec/DemuxSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// ARGB with its alpha scaled, as libass keeps colours: RGBA with the alpha counting transparency.
uint32_t assColour(uint32_t argb, double opacity)
{
    // 0x80FF0000 at opacity 0.5: alpha 128 becomes 64, so the result is 0xFF0000BF, with 191 as
    // transparency.
    const int a = std::clamp(int(std::lround(((argb >> 24) & 0xFF) * opacity)), 0, 255);
    return ((argb >> 16) & 0xFF) << 24 | ((argb >> 8) & 0xFF) << 16 | (argb & 0xFF) << 8 | uint32_t(255 - a);
}

bool isFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

SubtitleTrack::Choice SubtitleTrack::choiceOf(const std::map<std::string, std::vector<double>>& numbers,
                                              const std::map<std::string, std::string>& texts, const std::string& family,
                                              bool external, int stream, int alphaFull)
{
    Choice c;
    c.alphaFull = alphaFull;
    // Only keys starting with the family are kept, with the family cut off: family "Sub" turns
    // "SubSetFile" into "SetFile".
    for (const auto& n : numbers)
        if (n.first.compare(0, family.size(), family) == 0)
            c.numbers[n.first.substr(family.size())] = n.second;
    for (const auto& t : texts)
        if (t.first.compare(0, family.size(), family) == 0)
            c.texts[t.first.substr(family.size())] = t.second;
    auto file = c.texts.find("SetFile");
    // An external choice takes its file from the SetFile text, left empty when there is none;
    // otherwise it names an embedded stream.
    if (external) {
        if (file != c.texts.end())
            c.file = file->second;
    } else {
        c.stream = stream;
    }
    return c;
}

std::string SubtitleTrack::Choice::key() const
{
    // The maps are ordered, so equal choices give the same key, and select() compares keys instead
    // of choices.
    std::string k = file + '\n' + std::to_string(stream) + '\n' + std::to_string(alphaFull) + '\n';
    for (const auto& n : numbers) {
        k += n.first;
        for (double v : n.second)
            k += ' ' + std::to_string(v);
        k += '\n';
    }
    for (const auto& t : texts)
        k += t.first + '=' + t.second + '\n';
    return k;
}

SubtitleTrack::~SubtitleTrack()
{
    clear();
    av_frame_free(&m_out);
    sws_freeContext(m_sws);
}

void SubtitleTrack::clear()
{
    if (m_track)
        ass_free_track(m_track);
    m_track = nullptr;
}

void SubtitleTrack::select(const Choice& choice, const std::function<Ref<ByteStream>()>& media, const std::string& mediaPath,
                           const CodecObject* owner)
{
    const std::string key = choice.key();
    // Once a choice has been loaded or has failed, the same key does nothing; the media function
    // is only called when a load is needed.
    if (m_chosen && key == m_key)
        return;
    m_chosen = true;
    m_key = key;
    clear();
    // A failed load clears the track, so drawOn() draws nothing for this choice until it changes.
    if (!choice.empty() && !load(choice, media ? media() : Ref<ByteStream>(), mediaPath, owner))
        clear();
}

bool SubtitleTrack::read(const Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath, const CodecObject* owner,
                         const std::function<bool(AVCodecContext*)>& opened,
                         const std::function<void(const AVSubtitle&, long long, long long)>& each)
{
    DemuxSource demux;
    // A set file wins; otherwise a given media stream is used only when seekable, with no
    // fall-back to the path; without a stream, mediaPath is opened.
    const bool readable = !choice.file.empty() ? demux.openFile(choice.file, owner)
                         : media              ? media->seekable() && demux.openStream(media, owner)
                                              : demux.openFile(mediaPath, owner);
    if (!readable)
        return false;
    AVFormatContext* format = demux.context();
    // wanted counts subtitle streams only: 1 is the second subtitle stream, whatever its overall
    // index; from a file the first is taken.
    const int wanted = choice.file.empty() ? choice.stream : 0;
    AVStream* stream = nullptr;
    for (unsigned i = 0, n = 0; i < format->nb_streams; ++i) {
        AVStream* s = format->streams[i];
        // Every other stream is discarded, so the demuxer drops its packets.
        if (s->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && int(n++) == wanted && !stream)
            stream = s;
        else
            s->discard = AVDISCARD_ALL;
    }
    if (!stream)
        return false;
    // Only text subtitles can be laid out; picture subtitles are left out.
    const AVCodecDescriptor* described = avcodec_descriptor_get(stream->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec || !described || !(described->props & AV_CODEC_PROP_TEXT_SUB))
        return false;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder)
        return false;
    bool ok = avcodec_parameters_to_context(decoder, stream->codecpar) >= 0;
    decoder->pkt_timebase = stream->time_base;
    // opened runs after the decoder is open; if it fails, ok is false and no packet is read.
    ok = ok && avcodec_open2(decoder, codec, nullptr) >= 0 && opened(decoder);
    // Times count from the media's start, as its pictures' do; a file's from its own zero.
    const int64_t origin = choice.file.empty() ? demux.startTime() : 0;
    AVPacket* packet = ok ? av_packet_alloc() : nullptr;
    while (packet && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream->index) {
            AVSubtitle sub;
            int got = 0;
            if (avcodec_decode_subtitle2(decoder, &sub, &got, packet) >= 0 && got) {
                // Subtitles without a timestamp are dropped.
                if (sub.pts != AV_NOPTS_VALUE) {
                    // AVSubtitle pts is in µs: pts 12,500,000 with origin 500,000 and
                    // start_display_time 0 gives 12000 ms.
                    const long long start = (sub.pts - origin) / 1000 + sub.start_display_time;
                    const long long length
                        = sub.end_display_time > sub.start_display_time ? sub.end_display_time - sub.start_display_time : 0;
                    each(sub, start, length);
                }
                avsubtitle_free(&sub);
            }
        }
        av_packet_unref(packet);
        // An interrupt stops reading after the current packet; what was read stays and ok is still
        // returned.
        if (owner && owner->interrupted())
            break;
    }
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return ok;
}

bool SubtitleTrack::load(const Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath,
                         const CodecObject* owner)
{
    auto opened = [&](AVCodecContext* decoder) {
        // The decoder's ASS header gives the track its styles and play resolution before any event
        // is added.
        m_track = m_renderer.newTrack();
        if (m_track && decoder->subtitle_header && decoder->subtitle_header_size > 0)
            ass_process_codec_private(m_track, reinterpret_cast<char*>(decoder->subtitle_header), decoder->subtitle_header_size);
        return m_track != nullptr;
    };
    auto each = [&](const AVSubtitle& sub, long long start, long long length) {
        for (unsigned i = 0; i < sub.num_rects; ++i)
            if (sub.rects[i]->ass)
                ass_process_chunk(m_track, sub.rects[i]->ass, int(std::strlen(sub.rects[i]->ass)), start, length);
    };
    if (!read(choice, media, mediaPath, owner, opened, each))
        return false;
    // Styles are rewritten only after reading, once the header has created them.
    applyStyle(choice);
    return true;
}

void SubtitleTrack::applyStyle(const Choice& c)
{
    auto number = [&](const char* name, size_t at = 0) -> const double* {
        auto it = c.numbers.find(name);
        return it != c.numbers.end() && it->second.size() > at ? &it->second[at] : nullptr;
    };
    auto text = [&](const char* name) -> const std::string* {
        auto it = c.texts.find(name);
        return it != c.texts.end() && !it->second.empty() ? &it->second : nullptr;
    };
    // The font file setter may name a font file: its fonts join the known ones.
    if (const std::string* file = text("SetFontFile"); file && isFile(*file))
        m_renderer.addFontFile(*file);
    const double* alpha = number("SetAlpha");
    // SetAlpha is a fraction of alphaFull: 128 of 255 gives an opacity of about 0.5; without it
    // opacity is 1.
    const double opacity = alpha ? std::clamp(*alpha / c.alphaFull, 0.0, 1.0) : 1.0;
    // Margins are fractions of the track's play resolution, or of 384 by 288 when the track sets
    // none.
    const double playWidth = m_track->PlayResX > 0 ? m_track->PlayResX : 384;
    const double playHeight = m_track->PlayResY > 0 ? m_track->PlayResY : 288;
    const bool boxed = number("SetValue07") && *number("SetValue07") != 0;
    for (int i = 0; i < m_track->n_styles; ++i) {
        ASS_Style& s = m_track->styles[i];
        if (const std::string* name = text("SetFontName")) {
            free(s.FontName);
            s.FontName = strdup(name->c_str());
        }
        if (const double* size = number("SetFontSize"); size && *size > 0)
            s.FontSize = std::min(*size, 4096.0);
        // ASS marks these flags on with -1.
        if (const double* v = number("SetBold"))
            s.Bold = *v != 0 ? -1 : 0;
        if (const double* v = number("SetItalic"))
            s.Italic = *v != 0 ? -1 : 0;
        if (const double* v = number("SetUnderline"))
            s.Underline = *v != 0 ? -1 : 0;
        if (const double* v = number("SetStrikeout"))
            s.StrikeOut = *v != 0 ? -1 : 0;
        if (const double* v = number("SetAngle"))
            s.Angle = -*v; // the setter turns clockwise
        // Text, shadow and outline colours; the outline colour fills the box when one is drawn.
        if (const double* v = number("SetValue04"))
            s.PrimaryColour = s.SecondaryColour = assColour(uint32_t(int64_t(*v)), opacity);
        else if (alpha)
            s.PrimaryColour = (s.PrimaryColour & ~0xFFu) | uint32_t(255 - std::lround((255 - (s.PrimaryColour & 0xFF)) * opacity));
        if (const double* v = number("SetValue05"))
            s.BackColour = assColour(uint32_t(int64_t(*v)), opacity);
        // When a box is drawn the outline colour fills it, so it keeps its own alpha instead of
        // taking the opacity.
        if (const double* v = number("SetValue06"))
            s.OutlineColour = assColour(uint32_t(int64_t(*v)), boxed ? 1.0 : opacity);
        // Style 3 draws an opaque box, 1 an outline with shadow; without SetValue07 the style
        // keeps its own.
        if (number("SetValue07"))
            s.BorderStyle = boxed ? 3 : 1;
        // Alignment code: 16 x row (0 bottom, 1 top, 2 middle) + column (0 centre, 1 left, 2 right).
        if (const double* v = number("SetValue03")) {
            // Code 17 is row 1, column 1: top left, numpad alignment 7; code 0 gives 2, bottom
            // centre; 34 gives 6, middle right.
            const int code = int(*v), row = code / 16, column = code % 16;
            if (code >= 0 && row <= 2 && column <= 2)
                s.Alignment = (row == 0 ? 1 : row == 1 ? 7 : 4) + (column == 1 ? 0 : column == 0 ? 1 : 2);
        }
        // A value of 0.05 on a width of 384 gives side margins of 19; values above 0.5 are held at
        // half the width.
        if (const double* v = number("SetValue12"))
            s.MarginL = s.MarginR = int(std::lround(std::clamp(*v, 0.0, 0.5) * playWidth));
        if (const double* v = number("SetValue13"))
            s.MarginV = int(std::lround(std::clamp(*v, 0.0, 1.0) * playHeight));
        const double* outlineBlur = number("SetOutlineBlur");
        const double* shadowBlur = number("SetShadowBlur");
        // The larger of the two blurs, divided by 5, becomes the style's blur.
        if (outlineBlur || shadowBlur)
            s.Blur = std::max(outlineBlur ? *outlineBlur : 0.0, shadowBlur ? *shadowBlur : 0.0) / 5.0;
    }
}

AVFrame* SubtitleTrack::drawOn(const AVFrame* picture, int64_t time)
{
    if (!m_track || !picture || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    // Microseconds to ms, rounding down for negative times too: -1500 µs gives -2 ms.
    const long long ms = time >= 0 ? time / 1000 : -((-time + 999) / 1000);
    const ASS_Image* images = m_renderer.render(m_track, picture->width, picture->height, ms);
    // Null also when nothing shows at this time, so no copy of the picture is made.
    if (!images)
        return nullptr;
    const AVPixelFormat from = AVPixelFormat(picture->format);
    // Formats the blender cannot take are converted to YUV420P.
    const AVPixelFormat to = TextRenderer::canBlend(from) ? from : AV_PIX_FMT_YUV420P;
    // The output frame is reused while size and format stay; the returned frame is overwritten by
    // the next call.
    if (!m_out || m_out->width != picture->width || m_out->height != picture->height || m_out->format != to) {
        av_frame_free(&m_out);
        m_out = av_frame_alloc();
        if (!m_out)
            return nullptr;
        m_out->format = to;
        m_out->width = picture->width;
        m_out->height = picture->height;
        if (av_frame_get_buffer(m_out, 0) < 0) {
            av_frame_free(&m_out);
            return nullptr;
        }
    }
    if (to == from) {
        if (av_frame_copy(m_out, picture) < 0)
            return nullptr;
    } else {
        m_sws = sws_getCachedContext(m_sws, picture->width, picture->height, from, picture->width, picture->height, to,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_sws)
            return nullptr;
        sws_scale(m_sws, picture->data, picture->linesize, 0, picture->height, m_out->data, m_out->linesize);
    }
    av_frame_copy_props(m_out, picture);
    m_out->format = to;
    TextRenderer::blend(m_out, images, 255, picture->colorspace == AVCOL_SPC_BT709 ? 1 : 5);
    return m_out;
}

} // namespace codrava
