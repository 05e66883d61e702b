/*
 * Writes a media file through the libav libraries: it picks a muxer and a target, adds encoded,
 * copied or subtitle streams, writes the header, takes sound, pictures and packets, and closes the
 * file in finish(). Calls must come in that order: create(), then addEncoders() or addCopies() and
 * addSubtitles(), then writeHeader(), then the write calls, then finish(); the destructor calls
 * finish() itself if a header went out without it. Sound goes from writeAudio() through the
 * resampler into a sample FIFO, and encodeFifo() cuts the FIFO into encoder-sized frames for
 * sendAudio() and drain(). Pictures are scaled by swscale and encoded the same way. Once m_failed
 * is set, the audio and video write calls stop and report failure.
 */
#include "platform/codec/OutputMedia.h"

#include "platform/codec/CodecIds.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// The time base of every time this class takes or gives in microseconds: chapters, video times,
// copy shifts and endTime().
constexpr AVRational kMicro{1, 1000000};
// Samples per frame for encoders that accept any frame size, or whose frame_size is 0 or less.
constexpr int kVariableChunk = 4096;

bool isStillImage(AVCodecID id)
{
    // Lets addEncoders() tell a container's default cover-picture codec apart from a
    // moving-picture one.
    return id == AV_CODEC_ID_PNG || id == AV_CODEC_ID_MJPEG || id == AV_CODEC_ID_BMP || id == AV_CODEC_ID_GIF
        || id == AV_CODEC_ID_TIFF || id == AV_CODEC_ID_WEBP;
}

// The codec id decides the PCM format. Only the plain 16-bit ids, which presets
// give for "PCM" whatever its depth, are widened by a 24- or 32-bit class.
AVCodecID pcmForClass(int sampleClass, AVCodecID id)
{
    // For example, class 2 with PCM_S16BE gives PCM_S24BE and class 3 with PCM_S16LE gives
    // PCM_S32LE, while any other class or any other id, such as FLAC, comes back unchanged.
    const int wide = sampleClass == 2 ? 24 : sampleClass == 3 ? 32 : 0;
    if (id == AV_CODEC_ID_PCM_S16LE && wide)
        return wide == 24 ? AV_CODEC_ID_PCM_S24LE : AV_CODEC_ID_PCM_S32LE;
    if (id == AV_CODEC_ID_PCM_S16BE && wide)
        return wide == 24 ? AV_CODEC_ID_PCM_S24BE : AV_CODEC_ID_PCM_S32BE;
    return id;
}

AVSampleFormat chooseSampleFormat(const AVCodec* codec, int sampleClass, AVSampleFormat source)
{
    // Without a list of accepted formats, the source's format is kept, with S16 when the source
    // has none.
    const AVSampleFormat* list = codec->sample_fmts;
    if (!list)
        return source != AV_SAMPLE_FMT_NONE ? source : AV_SAMPLE_FMT_S16;
    auto has = [&](AVSampleFormat f) {
        for (const AVSampleFormat* p = list; *p != AV_SAMPLE_FMT_NONE; ++p)
            if (*p == f)
                return true;
        return false;
    };
    AVSampleFormat wanted = AV_SAMPLE_FMT_NONE;
    if (sampleClass == 1)
        wanted = AV_SAMPLE_FMT_S16;
    else if (sampleClass == 2 || sampleClass == 3)
        wanted = AV_SAMPLE_FMT_S32;
    // Order of preference: the class's own format (S16 for class 1, S32 for 2 and 3), packed and
    // then planar; then the source's format as it is, planar and packed; and last the encoder's
    // first listed format. For example, class 3 with an encoder that lists only FLTP and S32P
    // gives S32P.
    if (wanted != AV_SAMPLE_FMT_NONE) {
        if (has(wanted))
            return wanted;
        if (has(av_get_planar_sample_fmt(wanted)))
            return av_get_planar_sample_fmt(wanted);
    }
    if (source != AV_SAMPLE_FMT_NONE) {
        if (has(source))
            return source;
        if (has(av_get_planar_sample_fmt(source)))
            return av_get_planar_sample_fmt(source);
        if (has(av_get_packed_sample_fmt(source)))
            return av_get_packed_sample_fmt(source);
    }
    return list[0];
}

int chooseRate(const AVCodec* codec, int wanted)
{
    // The list ends at 0; the nearest rate wins, and on a tie the earlier one stays because the
    // test is strictly less. With 44100 and 48000 listed and 46000 wanted, the distances are 1900
    // and 2000, so 44100 is used.
    if (!codec->supported_samplerates)
        return wanted;
    int best = codec->supported_samplerates[0];
    for (const int* p = codec->supported_samplerates; *p; ++p)
        if (std::abs(*p - wanted) < std::abs(best - wanted))
            best = *p;
    return best;
}

void chooseLayout(const AVCodec* codec, int channels, const AVChannelLayout& source, AVChannelLayout* out)
{
    AVChannelLayout wanted{};
    // A channel count that differs from the source's gets that count's default layout; otherwise
    // the source's own layout is used, or stereo when the source declares none.
    if (channels > 0 && channels != source.nb_channels)
        av_channel_layout_default(&wanted, channels);
    else if (source.nb_channels > 0)
        av_channel_layout_copy(&wanted, &source);
    else
        av_channel_layout_default(&wanted, 2);
    // Without a codec layout list, the wanted layout is used as it is; `wanted` is uninitialized
    // on every path so that no copied layout leaks.
    if (!codec->ch_layouts) {
        av_channel_layout_copy(out, &wanted);
        av_channel_layout_uninit(&wanted);
        return;
    }
    const AVChannelLayout* sameCount = nullptr;
    const AVChannelLayout* stereo = nullptr;
    // The codec's list ends at an entry with no channels. An exact match is taken at once; failing
    // that, the first with the same count, then the first stereo one, then the list's first.
    for (const AVChannelLayout* p = codec->ch_layouts; p->nb_channels; ++p) {
        if (!av_channel_layout_compare(p, &wanted)) {
            av_channel_layout_copy(out, p);
            av_channel_layout_uninit(&wanted);
            return;
        }
        if (!sameCount && p->nb_channels == wanted.nb_channels)
            sameCount = p;
        if (!stereo && p->nb_channels == 2)
            stereo = p;
    }
    av_channel_layout_copy(out, sameCount ? sameCount : stereo ? stereo : codec->ch_layouts);
    av_channel_layout_uninit(&wanted);
}

// Quality 1..100, higher is better, on each encoder's own scale.
void applyAudioQuality(AVCodecContext* c, int quality)
{
    // A quality outside 1..100 leaves the encoder's own defaults and any bit rate already set.
    if (quality < 1 || quality > 100)
        return;
    const std::string name = c->codec->name;
    double q = -1;
    // Worked values: LAME at quality 100 gets 0 and at 1 gets 9; Vorbis at 50 gets 5; the native
    // AAC encoder at 100 gets 2.0.
    if (name == "libmp3lame")
        q = (100 - quality) * 9.0 / 99.0; // 0 best .. 9
    else if (name == "libvorbis")
        q = quality / 10.0;               // 0 .. 10 best
    else if (name == "aac")
        q = 0.1 + quality * 1.9 / 100.0;  // 0.1 .. 2 best
    // A quality scale was found: global_quality carries it in lambda units, and bit_rate 0 keeps a
    // rate from overriding it. For example, LAME q 4.5 becomes round(4.5 * 118) = 531.
    if (q >= 0) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = int(std::lround(q * FF_QP2LAMBDA));
        c->bit_rate = 0;
        return;
    }
    // Lossy encoders without a quality scale take a bit rate from 32 to 320 kb/s, on
    // the steps that the MPEG audio and AC-3 encoders accept.
    static const int kSteps[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const AVCodecDescriptor* d = avcodec_descriptor_get(c->codec_id);
    // Lossless encoders such as FLAC or PCM have no rate to set.
    if (!d || !(d->props & AV_CODEC_PROP_LOSSY))
        return;
    // Quality 50 gives 32 + 49 * 288 / 99 = 174 in integer maths; the nearest step is 160 (14
    // away, against 18 for 192), so the rate is 160000 b/s. Quality 100 gives exactly 320.
    const int wanted = 32 + (quality - 1) * (320 - 32) / 99;
    int best = kSteps[0];
    for (int step : kSteps)
        if (std::abs(step - wanted) < std::abs(best - wanted))
            best = step;
    c->bit_rate = int64_t(best) * 1000;
}

void applyVideoQuality(AVCodecContext* c, int quality)
{
    // Same 1..100 scale as for sound; the wrong range keeps the encoder's defaults.
    if (quality < 1 || quality > 100)
        return;
    const std::string name = c->codec->name;
    if (name == "libx264" || name == "libx265") {
        // CRF 0 is best: quality 100 gives 0 and quality 50 gives 25.5.
        av_opt_set_double(c->priv_data, "crf", 51.0 - quality * 0.51, 0);
        c->bit_rate = 0;
        return;
    }
    if (name == "libvpx" || name == "libvpx-vp9") {
        // Quality 100 gives CRF 0 and quality 1 gives 62; the bit rate stays as set, since these
        // encoders combine CRF with a rate limit.
        av_opt_set_int(c->priv_data, "crf", int(63 - quality * 0.63), 0);
        return;
    }
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // Other encoders get a fixed quantizer from 30.7 at quality 1 down to at least 1 at quality
    // 100.
    c->global_quality = int(std::lround(std::max(1.0, 31.0 - quality * 0.3) * FF_QP2LAMBDA));
    c->bit_rate = 0;
}

} // namespace

// The one packet is reused by every drain(); create() fails when its allocation did.
OutputMedia::OutputMedia(const CodecObject* owner) : m_owner(owner), m_packet(av_packet_alloc()) {}

OutputMedia::~OutputMedia()
{
    // Writes the trailer of a file whose header went out, so that dropping the object still leaves
    // a closed file.
    if (m_headerWritten && !m_finished)
        finish();
    avcodec_free_context(&m_audioEncoder);
    avcodec_free_context(&m_videoEncoder);
    swr_free(&m_swr);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    av_frame_free(&m_encodeFrame);
    av_frame_free(&m_scaled);
    sws_freeContext(m_sws);
    av_channel_layout_uninit(&m_swrLayout);
    av_packet_free(&m_packet);
    if (m_context)
        avformat_free_context(m_context);
    // The AVIOContext comes from StreamIo and is closed through it, after the format context that
    // pointed at it is gone.
    StreamIo::close(m_io);
}

bool OutputMedia::create(const std::string& path, const Ref<ByteStream>& stream, const char* muxer)
{
    // Needs a path or a stream, and create() may succeed only once per object.
    if ((path.empty() && !stream) || !m_packet || m_context)
        return false;
    const char* name = muxer && *muxer ? muxer : nullptr;
    // "framedump": our own format for sources that are later read backwards. It is
    // Matroska in which every video frame is a key frame and the sound is PCM, so
    // that any frame and any sample can be decoded on its own.
    if (name && std::strcmp(name, "framedump") == 0) {
        m_frameDump = true;
        name = "matroska";
    }
    // With a name, the guess may still be led by the path's extension; the second lookup makes
    // sure the name itself is a muxer.
    const AVOutputFormat* format = av_guess_format(name, path.empty() ? nullptr : path.c_str(), nullptr);
    if (!format || (name && !av_guess_format(name, nullptr, nullptr)))
        return false;
    if (avformat_alloc_output_context2(&m_context, format, nullptr, nullptr) < 0 || !m_context)
        return false;
    // Lets the owner break off a write that blocks.
    m_context->interrupt_callback = StreamIo::interruptFor(m_owner);
    if (format->flags & AVFMT_NOFILE)
        return false; // muxers that open files themselves could be led anywhere by a path
    // A given stream is written as it is; success then rests only on whether it can be written.
    if (stream) {
        m_target = stream;
        return stream->writable();
    }
    // The file is made (or emptied) only by writeHeader(): an open that fails later
    // must leave a file already there as it was.
    m_path = path;
    return ByteStream::canCreateFile(path);
}

// Called by writeHeader(); a second call does nothing. The flag makes the muxer leave the I/O
// context to this class.
bool OutputMedia::openTarget()
{
    if (m_io)
        return true;
    Ref<ByteStream> target = m_target;
    if (!target) {
        target = Ref<ByteStream>(ByteStream::openFile(m_path, true));
        if (!target)
            return false;
    }
    m_io = StreamIo::open(target, true, m_owner);
    if (!m_io)
        return false;
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

bool OutputMedia::addEncoders(const OutputParams::Settings& s, const SourceFormat& src)
{
    if (!m_context)
        return false;
    const AVOutputFormat* of = m_context->oformat;
    // Audio: -1 drops it, 0 takes the container's default, else the named codec.
    if (s.audioCodec != -1 && src.hasAudio) {
        // Code 0 takes the container's default audio codec, which may be none.
        AVCodecID id = s.audioCodec > 0 ? CodecIds::toEngine(s.audioCodec) : of->audio_codec;
        if (s.audioCodec > 0 && id == AV_CODEC_ID_NONE)
            return false;
        // Frame dumps always hold PCM; the sample class may still widen it to 24 or 32 bits below.
        if (m_frameDump)
            id = AV_CODEC_ID_PCM_S16LE;
        id = pcmForClass(s.sampleClass, id);
        // A container with no default audio codec just gets no audio stream.
        if (id != AV_CODEC_ID_NONE && !openAudio(s, src, id))
            return false;
    }
    if (s.videoCodec != -1 && src.hasVideo) {
        AVCodecID id = s.videoCodec > 0 ? CodecIds::toEngine(s.videoCodec) : of->video_codec;
        if (s.videoCodec > 0 && id == AV_CODEC_ID_NONE)
            return false;
        // An audio container's default picture codec is for covers, not for moving pictures.
        if (s.videoCodec == 0 && isStillImage(id))
            id = AV_CODEC_ID_NONE;
        if (id != AV_CODEC_ID_NONE && !openVideo(s, src, id))
            return false;
    }
    // Fails when neither stream could be set up, for example when the settings drop both.
    if (!m_audioEncoder && !m_videoEncoder)
        return false;
    addChapters(s);
    addMetadata(s);
    return true;
}

bool OutputMedia::openAudio(const OutputParams::Settings& s, const SourceFormat& src, AVCodecID id)
{
    const AVCodec* codec = nullptr;
    if (!s.audioEncoder.empty()) {
        codec = avcodec_find_encoder_by_name(s.audioEncoder.c_str());
        // A named encoder is used only if it codes the chosen id; otherwise the default encoder
        // for the id is used.
        if (codec && codec->id != id)
            codec = nullptr;
    }
    if (!codec)
        codec = avcodec_find_encoder(id);
    // avformat_query_codec gives 0 when the container cannot hold the codec; a negative "unknown"
    // answer is let through.
    if (!codec || avformat_query_codec(m_context->oformat, id, FF_COMPLIANCE_EXPERIMENTAL) == 0)
        return false;
    m_audioEncoder = avcodec_alloc_context3(codec);
    if (!m_audioEncoder)
        return false;
    AVCodecContext* c = m_audioEncoder;
    c->sample_fmt = chooseSampleFormat(codec, s.sampleClass, src.sampleFormat);
    // Rate order: settings, then source, then 44100, always snapped to a rate the encoder
    // supports.
    c->sample_rate = chooseRate(codec, s.sampleRate > 0 ? s.sampleRate : (src.sampleRate > 0 ? src.sampleRate : 44100));
    chooseLayout(codec, s.channels, src.layout, &c->ch_layout);
    // A time base of one sample, so frame pts count samples; encodeFifo() relies on this.
    c->time_base = AVRational{1, c->sample_rate};
    if (s.audioBitrate > 0)
        c->bit_rate = s.audioBitrate; // else the encoder's default, unless a quality is given
    // The 24-bit class keeps S32 samples, but FLAC and ALAC then store only 24 bits of them.
    if (s.sampleClass == 2 && (id == AV_CODEC_ID_FLAC || id == AV_CODEC_ID_ALAC) && c->sample_fmt == AV_SAMPLE_FMT_S32)
        c->bits_per_raw_sample = 24;
    applyAudioQuality(c, s.audioQuality);
    m_audioStream = openEncoder(c);
    if (!m_audioStream)
        return false;
    // The FIFO starts at 8192 samples and grows as it is written.
    m_fifo = av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, 8192);
    m_encodeFrame = av_frame_alloc();
    // Volume is in percent: 100 gives unity gain, and configureResampler() applies any other
    // value.
    m_gain = s.volume / 100.0;
    if (!m_fifo || !m_encodeFrame)
        return false;
    // Decoders of these give nothing for the first frame: a silent one goes first, so that
    // they play the sound from its first sample.
    if ((id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2) && c->frame_size > 0) {
        m_encodeFrame->nb_samples = c->frame_size;
        m_encodeFrame->format = c->sample_fmt;
        av_channel_layout_copy(&m_encodeFrame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(m_encodeFrame, 0) < 0)
            return false;
        av_samples_set_silence(m_encodeFrame->extended_data, 0, c->frame_size, c->ch_layout.nb_channels, c->sample_fmt);
        if (av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_encodeFrame->extended_data), c->frame_size)
            != c->frame_size)
            return false;
        av_frame_unref(m_encodeFrame);
        // m_unplayed makes audioSamples() leave the silent lead frame out of the count.
        m_unplayed = c->frame_size;
    }
    return true;
}

bool OutputMedia::openVideo(const OutputParams::Settings& s, const SourceFormat& src, AVCodecID id)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec || avformat_query_codec(m_context->oformat, id, FF_COMPLIANCE_EXPERIMENTAL) == 0)
        return false;
    m_videoEncoder = avcodec_alloc_context3(codec);
    if (!m_videoEncoder)
        return false;
    AVCodecContext* c = m_videoEncoder;
    // JPEG pictures are full-range: the encoder refuses the video-range formats.
    static const AVPixelFormat kJpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                                 AV_PIX_FMT_NONE};
    const bool jpeg = id == AV_CODEC_ID_MJPEG;
    const AVPixelFormat* formats = jpeg ? kJpegFormats : codec->pix_fmts;
    // Without a list of accepted formats, the source's pixel format is used as it is.
    c->pix_fmt = formats ? avcodec_find_best_pix_fmt_of_list(formats, src.pixelFormat, 0, nullptr) : src.pixelFormat;
    // A size in the settings counts only when both sides are given.
    int w = s.width > 0 && s.height > 0 ? s.width : src.width;
    int h = s.width > 0 && s.height > 0 ? s.height : src.height;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c->pix_fmt);
    // JPEG codes odd sizes itself; other subsampled encoders need even ones.
    if (d && (d->log2_chroma_w || d->log2_chroma_h) && !jpeg) {
        w += w & 1;
        h += h & 1;
    }
    c->width = w;
    c->height = h;
    AVRational rate = s.frameRateNum > 0 && s.frameRateDen > 0 ? AVRational{s.frameRateNum, s.frameRateDen} : src.frameRate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = AVRational{25, 1};
    // Codecs with a fixed list of rates get the nearest one in that list.
    if (codec->supported_framerates)
        rate = codec->supported_framerates[av_find_nearest_q_idx(rate, codec->supported_framerates)];
    c->framerate = rate;
    // One frame per time base tick, so writeVideo() rounds microsecond times to frame numbers.
    c->time_base = av_inv_q(rate);
    c->sample_aspect_ratio = src.sampleAspect.num > 0 ? src.sampleAspect : AVRational{1, 1};
    c->bit_rate = s.videoBitrate > 0 ? s.videoBitrate : c->bit_rate;
    // -99 means the settings name no profile.
    if (s.videoProfile != -99)
        c->profile = s.videoProfile;
    applyVideoQuality(c, s.videoQuality);
    // Every frame becomes a key frame with no reordering, so that each can be decoded alone.
    if (m_frameDump) {
        c->gop_size = 1;
        c->max_b_frames = 0;
    }
    m_videoStream = openEncoder(c);
    if (!m_videoStream)
        return false;
    m_videoStream->avg_frame_rate = rate;
    m_videoStream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (const unsigned tag = CodecIds::streamTag(s.videoCodec))
        m_videoStream->codecpar->codec_tag = tag;
    m_scaled = av_frame_alloc();
    return m_scaled != nullptr;
}

AVStream* OutputMedia::openEncoder(AVCodecContext* c)
{
    // Experimental encoders open only when this is allowed.
    if (c->codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL)
        c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Must be set before avcodec_open2(), which builds the global header there.
    if (m_context->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, c->codec, nullptr) < 0)
        return nullptr;
    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, c) < 0)
        return nullptr;
    // Only a first value: the muxer may change it when the header is written, and drain() rescales
    // to whatever it then is.
    stream->time_base = c->time_base;
    return stream;
}

void OutputMedia::addMetadata(const OutputParams::Settings& s)
{
    for (const auto& tag : s.metadata)
        av_dict_set(&m_context->metadata, tag.first.c_str(), tag.second.empty() ? nullptr : tag.second.c_str(), 0);
}

void OutputMedia::addChapters(const OutputParams::Settings& s)
{
    if (s.chapters.empty())
        return;
    for (const OutputParams::Chapter& ch : s.chapters) {
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            return;
        // Ids count up from 1 and continue after any chapters already there; times are in
        // microseconds.
        chapter->id = int64_t(m_context->nb_chapters) + 1;
        chapter->time_base = kMicro;
        chapter->start = ch.start;
        chapter->end = ch.start + ch.length;
        av_dict_set(&chapter->metadata, "title", ch.title.c_str(), 0);
        void* grown = av_realloc_array(m_context->chapters, m_context->nb_chapters + 1, sizeof(AVChapter*));
        // On a failed allocation, the chapter in hand is freed and the chapters added so far stay.
        if (!grown) {
            av_dict_free(&chapter->metadata);
            av_free(chapter);
            return;
        }
        m_context->chapters = static_cast<AVChapter**>(grown);
        m_context->chapters[m_context->nb_chapters++] = chapter;
    }
}

bool OutputMedia::addCopies(const std::vector<AVStream*>& streams, const OutputParams::Settings& s)
{
    if (!m_context || streams.empty())
        return false;
    for (AVStream* in : streams) {
        AVStream* out = avformat_new_stream(m_context, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return false;
        // Keep the source's tag only where the container knows it for that codec.
        unsigned tag = 0;
        // The source's tag stays only when the container's table maps it back to the same codec
        // and has a tag for that codec; without a table it is always cleared.
        if (m_context->oformat->codec_tag
            && (av_codec_get_id(m_context->oformat->codec_tag, in->codecpar->codec_tag) != in->codecpar->codec_id
                || !av_codec_get_tag2(m_context->oformat->codec_tag, in->codecpar->codec_id, &tag)))
            out->codecpar->codec_tag = 0;
        else if (!m_context->oformat->codec_tag)
            out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->sample_aspect_ratio = in->sample_aspect_ratio;
        out->avg_frame_rate = in->avg_frame_rate;
        out->disposition = in->disposition;
        // m_copies, m_copyEnd and m_copyLastDts stay parallel, indexed by the copy index that
        // writeCopied() takes.
        m_copies.push_back(out);
        m_copyEnd.push_back(0);
        m_copyLastDts.push_back(INT64_MIN);
    }
    addChapters(s);
    addMetadata(s);
    return true;
}

bool OutputMedia::headerAccepted() const
{
    // Writes a trial header for the same streams into memory, so that the target file is never
    // touched.
    AVFormatContext* scratch = nullptr;
    if (!m_context || m_context->nb_streams == 0
        || avformat_alloc_output_context2(&scratch, m_context->oformat, nullptr, nullptr) < 0 || !scratch)
        return false;
    bool ok = true;
    for (unsigned i = 0; ok && i < m_context->nb_streams; ++i) {
        const AVStream* from = m_context->streams[i];
        AVStream* to = avformat_new_stream(scratch, nullptr);
        ok = to && avcodec_parameters_copy(to->codecpar, from->codecpar) >= 0;
        if (ok) {
            to->time_base = from->time_base;
            to->sample_aspect_ratio = from->sample_aspect_ratio;
            to->avg_frame_rate = from->avg_frame_rate;
            to->disposition = from->disposition;
        }
    }
    const Ref<ByteStream> memory(ByteStream::memory(nullptr, 0, true));
    AVIOContext* io = ok ? StreamIo::open(memory, true, nullptr) : nullptr;
    if (io) {
        scratch->pb = io;
        scratch->flags |= AVFMT_FLAG_CUSTOM_IO;
        ok = avformat_write_header(scratch, nullptr) >= 0;
    } else {
        ok = false;
    }
    avformat_free_context(scratch);
    // The scratch context is freed first, since it still points at the I/O context.
    StreamIo::close(io);
    return ok;
}

bool OutputMedia::writeHeader()
{
    // Writing a header twice is not an error: it reports the earlier result.
    if (!m_context || m_headerWritten)
        return m_headerWritten;
    // The file is opened, and so made or emptied, only now.
    if (!openTarget())
        return false;
    const int written = avformat_write_header(m_context, nullptr);
    if (written < 0) {
        noteEngineFailure(written);
        return false;
    }
    m_headerWritten = true;
    return true;
}

bool OutputMedia::configureResampler(const AVFrame* frame)
{
    // The resampler is kept while the frames' format, rate and layout stay the same.
    if (m_swr && frame->format == m_swrFormat && frame->sample_rate == m_swrRate
        && !av_channel_layout_compare(&frame->ch_layout, &m_swrLayout))
        return true;
    // A new input format: what the old resampler still holds goes out first.
    if (m_swr && (!drainResampler() || !encodeFifo(false)))
        return false;
    swr_free(&m_swr);
    AVCodecContext* c = m_audioEncoder;
    AVChannelLayout in{};
    // A layout with unspecified order, or an invalid one, is taken as the default layout for its
    // channel count.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !av_channel_layout_check(&frame->ch_layout))
        av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    int r = swr_alloc_set_opts2(&m_swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &in,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (r < 0 || !m_swr)
        return false;
    if (m_gain != 1.0)
        av_opt_set_double(m_swr, "rematrix_volume", m_gain, 0);
    if (swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        return false;
    }
    m_swrFormat = frame->format;
    m_swrRate = frame->sample_rate;
    av_channel_layout_uninit(&m_swrLayout);
    // The frame's own layout is stored, not the one substituted above, so that the next frame's
    // comparison matches.
    av_channel_layout_copy(&m_swrLayout, &frame->ch_layout);
    return true;
}

bool OutputMedia::drainResampler()
{
    if (!m_swr)
        return true;
    AVCodecContext* c = m_audioEncoder;
    // How many samples the resampler may still hold: a negative value is an error and 0 means it
    // is empty.
    const int room = swr_get_out_samples(m_swr, 0);
    if (room <= 0)
        return room == 0;
    uint8_t** buffer = nullptr;
    if (av_samples_alloc_array_and_samples(&buffer, nullptr, c->ch_layout.nb_channels, room, c->sample_fmt, 0) < 0)
        return false;
    // A null input makes swr_convert give out what it still holds.
    const int n = swr_convert(m_swr, buffer, room, nullptr, 0);
    const bool ok = n >= 0 && (n == 0 || av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(buffer), n) == n);
    av_freep(&buffer[0]);
    av_freep(&buffer);
    return ok;
}

bool OutputMedia::endSound()
{
    // With no resampler there is nothing to drain; only an earlier failure is reported.
    if (!m_swr || m_failed)
        return !m_failed;
    const bool ok = drainResampler() && encodeFifo(false);
    swr_free(&m_swr);
    // -1 matches no format, so the next sound rebuilds the resampler; the FIFO keeps its partial
    // frame for that next sound.
    m_swrFormat = -1;
    return ok;
}

bool OutputMedia::writeAudio(AVFrame* frame)
{
    if (!m_audioEncoder || m_failed)
        return !m_failed;
    // An empty frame is accepted and ignored; a resampler that cannot be set up is an error that
    // does not set m_failed.
    if (frame->nb_samples <= 0 || !configureResampler(frame))
        return frame->nb_samples <= 0;
    AVCodecContext* c = m_audioEncoder;
    const int room = swr_get_out_samples(m_swr, frame->nb_samples);
    if (room < 0)
        return false;
    uint8_t** buffer = nullptr;
    // At least one sample is allocated, since a zero-sized allocation would fail.
    if (av_samples_alloc_array_and_samples(&buffer, nullptr, c->ch_layout.nb_channels, std::max(room, 1), c->sample_fmt, 0) < 0)
        return false;
    const int n = swr_convert(m_swr, buffer, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    bool ok = n >= 0 && (n == 0 || av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(buffer), n) == n);
    av_freep(&buffer[0]);
    av_freep(&buffer);
    return ok && encodeFifo(false);
}

bool OutputMedia::encodeFifo(bool flush)
{
    AVCodecContext* c = m_audioEncoder;
    // Encoders that take any size get 4096-sample frames.
    const bool variable = (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0;
    const int frameSize = variable ? kVariableChunk : c->frame_size;
    // Worked case: frame_size 1152 with 3000 samples queued sends two frames and keeps 696; with
    // flush set, a third frame of 696 goes out, padded to 1152 unless the encoder accepts a short
    // last frame.
    while (av_audio_fifo_size(m_fifo) >= frameSize || (flush && av_audio_fifo_size(m_fifo) > 0)) {
        int n = std::min(av_audio_fifo_size(m_fifo), frameSize);
        // Encoders that need whole frames get the last one padded with silence.
        const bool pad = n < frameSize && !variable && !(c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
        av_frame_unref(m_encodeFrame);
        m_encodeFrame->nb_samples = pad ? frameSize : n;
        m_encodeFrame->format = c->sample_fmt;
        m_encodeFrame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&m_encodeFrame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(m_encodeFrame, 0) < 0)
            return false;
        if (pad)
            av_samples_set_silence(m_encodeFrame->extended_data, n, frameSize - n, c->ch_layout.nb_channels, c->sample_fmt);
        if (av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_encodeFrame->extended_data), n) != n)
            return false;
        // pts is the count of real samples sent before; padding is not counted in m_samplesSent.
        m_encodeFrame->pts = m_samplesSent;
        m_samplesSent += n;
        if (!sendAudio(m_encodeFrame))
            return false;
    }
    return true;
}

bool OutputMedia::sendAudio(AVFrame* frame)
{
    // A null frame tells the encoder to give out everything it holds; finish() sends it.
    if (avcodec_send_frame(m_audioEncoder, frame) < 0) {
        m_failed = true;
        return false;
    }
    return drain(m_audioEncoder, m_audioStream);
}

bool OutputMedia::drain(AVCodecContext* encoder, AVStream* stream)
{
    while (true) {
        const int r = avcodec_receive_packet(encoder, m_packet);
        // EAGAIN means the encoder wants more input and EOF means it is drained: both end the loop
        // without error.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            noteEngineFailure(r);
            m_failed = true;
            return false;
        }
        av_packet_rescale_ts(m_packet, encoder->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // The interleaving write takes the packet's data and leaves it empty, so m_packet can be
        // received into again.
        const int written = av_interleaved_write_frame(m_context, m_packet);
        if (written < 0) {
            noteEngineFailure(written);
            m_failed = true;
            return false;
        }
    }
}

bool OutputMedia::writeVideo(AVFrame* frame, int64_t time)
{
    if (!m_videoEncoder || m_failed)
        return !m_failed;
    AVCodecContext* c = m_videoEncoder;
    // The time is in microseconds, rounded to the nearest frame: at 25 fps, 40000 gives 1 and
    // 59000 gives 1.475, rounded to 1.
    const int64_t pts = av_rescale_q_rnd(time, kMicro, c->time_base, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (pts <= m_lastVideoPts)
        return true; // two source frames on one output frame: the first wins
    // The cached context is rebuilt only when the input size or format changes.
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format), c->width, c->height,
                                 c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    av_frame_unref(m_scaled);
    m_scaled->format = c->pix_fmt;
    m_scaled->width = c->width;
    m_scaled->height = c->height;
    if (av_frame_get_buffer(m_scaled, 0) < 0)
        return false;
    // Every picture is scaled to the encoder's size and pixel format.
    sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, m_scaled->data, m_scaled->linesize);
    m_scaled->pts = pts;
    m_lastVideoPts = pts;
    if (avcodec_send_frame(c, m_scaled) < 0) {
        m_failed = true;
        return false;
    }
    return drain(c, m_videoStream);
}

bool OutputMedia::writeCopied(AVPacket* packet, int copyIndex, AVRational sourceBase, int64_t shift)
{
    if (copyIndex < 0 || size_t(copyIndex) >= m_copies.size())
        return false;
    AVStream* out = m_copies[size_t(copyIndex)];
    // The shift is in microseconds: 2,000,000 with a source base of 1/90000 adds 180000 to both
    // times.
    const int64_t delta = av_rescale_q(shift, kMicro, sourceBase);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += delta;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += delta;
    av_packet_rescale_ts(packet, sourceBase, out->time_base);
    // Joined clips may overlap by a packet; times must never run backwards.
    int64_t& last = m_copyLastDts[size_t(copyIndex)];
    // For example, a last dts of 500 and a new one of 498 moves both times by 3, so the dts
    // becomes 501.
    if (packet->dts != AV_NOPTS_VALUE && last != INT64_MIN && packet->dts <= last) {
        const int64_t move = last + 1 - packet->dts;
        packet->dts += move;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += move;
    }
    if (packet->dts != AV_NOPTS_VALUE)
        last = packet->dts;
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (ts != AV_NOPTS_VALUE) {
        // The copy's end in microseconds, from the start time plus the packet's duration;
        // endTime() reads it.
        const int64_t end = av_rescale_q(ts + std::max<int64_t>(0, packet->duration), out->time_base, kMicro);
        m_copyEnd[size_t(copyIndex)] = std::max(m_copyEnd[size_t(copyIndex)], end);
    }
    packet->stream_index = out->index;
    // A byte position in the source means nothing in the new file.
    packet->pos = -1;
    const int written = av_interleaved_write_frame(m_context, packet);
    noteEngineFailure(written);
    return written >= 0;
}

bool OutputMedia::addSubtitles(const AVCodecParameters* parameters)
{
    // One subtitle stream at most, added before the header, and only for a codec the container
    // accepts under normal compliance.
    if (!m_context || m_headerWritten || m_subtitleStream || !parameters
        || avformat_query_codec(m_context->oformat, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        return false;
    AVStream* out = avformat_new_stream(m_context, nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, parameters) < 0)
        return false;
    // Packets come in milliseconds; writeSubtitle() rescales from them to whatever base the muxer
    // settles on.
    out->time_base = AVRational{1, 1000};
    m_subtitleStream = out;
    return true;
}

int OutputMedia::subtitleCodec() const
{
    // The container's default subtitle codec, so that a caller can convert to it.
    return m_context ? int(m_context->oformat->subtitle_codec) : int(AV_CODEC_ID_NONE);
}

bool OutputMedia::writeSubtitle(AVPacket* packet)
{
    // Without a subtitle stream or a header, packets are dropped silently unless an earlier
    // failure is reported.
    if (!m_subtitleStream || !m_headerWritten || m_failed)
        return !m_failed;
    av_packet_rescale_ts(packet, AVRational{1, 1000}, m_subtitleStream->time_base);
    packet->stream_index = m_subtitleStream->index;
    return av_interleaved_write_frame(m_context, packet) >= 0;
}

bool OutputMedia::finish()
{
    // Runs once; later calls report only whether a failure was seen.
    if (m_finished)
        return !m_failed;
    m_finished = true;
    if (!m_headerWritten)
        return false;
    bool ok = !m_failed;
    // Order matters: what the resampler holds, then the FIFO with its padded last frame, then the
    // encoder's own buffered packets.
    if (m_audioEncoder && ok)
        ok = drainResampler() && encodeFifo(true) && sendAudio(nullptr);
    if (m_videoEncoder && ok) {
        ok = avcodec_send_frame(m_videoEncoder, nullptr) >= 0 && drain(m_videoEncoder, m_videoStream);
    }
    // The trailer is written even after a failure, so that the container is closed.
    const int trailer = av_write_trailer(m_context);
    noteEngineFailure(trailer);
    if (trailer < 0)
        ok = false;
    avio_flush(m_context->pb);
    // The last buffered bytes reach the file only now: a full disk may refuse just them.
    if (m_context->pb && m_context->pb->error < 0) {
        noteEngineFailure(m_context->pb->error);
        ok = false;
    }
    return ok;
}

int OutputMedia::audioRate() const
{
    return m_audioEncoder ? m_audioEncoder->sample_rate : 0;
}

const AVChannelLayout* OutputMedia::audioLayout() const
{
    return m_audioEncoder ? &m_audioEncoder->ch_layout : nullptr;
}

int64_t OutputMedia::audioSamples() const
{
    // Counts samples still queued in the FIFO and leaves out the silent lead frame: with 10240
    // sent, 500 queued and a 2048-sample lead, the count is 8692.
    return m_samplesSent + (m_fifo ? av_audio_fifo_size(m_fifo) : 0) - m_unplayed;
}

int64_t OutputMedia::endTime() const
{
    // The latest end among sound, pictures and copied streams, in microseconds.
    int64_t end = 0;
    if (m_audioEncoder && m_audioEncoder->sample_rate > 0)
        end = av_rescale(audioSamples(), 1000000, m_audioEncoder->sample_rate);
    if (m_videoEncoder && m_lastVideoPts != INT64_MIN)
        end = std::max(end, av_rescale_q(m_lastVideoPts + 1, m_videoEncoder->time_base, kMicro));
    for (int64_t e : m_copyEnd)
        end = std::max(end, e);
    return end;
}

} // namespace codrava
