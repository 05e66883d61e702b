/*
 * Reads one layer's media at source times through two PlayerDecoders opened on the same stream,
 * one for pictures and one for sound, each seeking and reading on its own. Pictures are kept as
 * the frame on screen plus the next decoded one, and decoding moves forward until the next frame
 * lies past the asked time. A track instead becomes one still picture. Sound is resampled to
 * interleaved float into a buffer that starts at m_soundStart; refillSound extends and trims it,
 * and samplesAt copies from it, splitting requests at loop wraps and reversing them when needed.
 */
#include "platform/codec/LayerSource.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/Player.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

namespace codrava {

namespace {

// Beyond this distance ahead a seek is quicker than decoding on.
constexpr int64_t kSeekAhead = 2000000;

// Resolves a Source to a byte stream: the stream object itself, a media-source player's source
// stream, or the file at path when there is no object. Any other object kind gives an empty Ref.
Ref<ByteStream> streamOf(const LayerSettings::Source& source)
{
    if (source.object) {
        if (source.object->kind() == Kind::Stream)
            return Ref<ByteStream>::retained(static_cast<ByteStream*>(source.object.get()));
        if (source.object->kind() == Kind::Player)
            return static_cast<Player*>(source.object.get())->sourceStream();
        return Ref<ByteStream>();
    }
    return Ref<ByteStream>(ByteStream::openFile(source.path, false));
}

// Microseconds to whole samples, to the nearest: times come from sample counts, and a
// truncation would read one sample early.
int64_t toSamples(int64_t time, int rate) { return (time * rate + 500000) / 1000000; }

} // namespace

LayerSource::LayerSource(const CodecObject* owner) : m_owner(owner), m_decoded(av_frame_alloc()) {}

LayerSource::~LayerSource()
{
    av_frame_free(&m_current);
    av_frame_free(&m_next);
    av_frame_free(&m_decoded);
    swr_free(&m_resampler);
}

// The object is compared by identity along with path and reversed flag, so the same media reversed
// counts as another source.
bool LayerSource::matches(const LayerSettings::Source& source) const
{
    return source.object.get() == m_source.object.get() && source.path == m_source.path && source.reversed == m_source.reversed;
}

// A track is turned into a still picture and no decoder is made. A sound decoder that fails to
// open only drops the sound.
bool LayerSource::open(const LayerSettings::Source& source, bool wantVideo)
{
    m_source = source;
    if (source.object && source.object->kind() == Kind::Track)
        return pictureFromTrack();
    Ref<ByteStream> stream = streamOf(source);
    if (!stream)
        return false;
    m_decoder = std::make_unique<PlayerDecoder>(m_owner);
    if (!m_decoder->open(stream)) {
        m_decoder.reset();
        return false;
    }
    m_duration = std::max<int64_t>(0, m_decoder->duration());
    if (m_decoder->hasAudio()) {
        m_soundDecoder = std::make_unique<PlayerDecoder>(m_owner);
        if (!m_soundDecoder->open(stream))
            m_soundDecoder.reset();
    }
    // Succeeds when the sound decoder opened or the source has video.
    if (!wantVideo || !m_decoder->hasVideo())
        return m_soundDecoder != nullptr || m_decoder->hasVideo();
    return true;
}

bool LayerSource::hasVideo() const
{
    return m_still || (m_decoder && m_decoder->hasVideo());
}

bool LayerSource::hasAudio() const
{
    return m_soundDecoder != nullptr;
}

// Copies the track's picture at time 0 into m_current, to be shown at every time. Pixel-format
// codes other than the three listed are read as single-plane grey. Rows are copied plane by plane
// up to the first zero line size, with planes 1 and 2 at half height rounded up, e.g. 5 rows for
// height 9.
bool LayerSource::pictureFromTrack()
{
    Track::Queued q;
    auto* track = static_cast<Track*>(m_source.object.get());
    if (track->type() != Track::Type::Video || !track->pictureAt(0, q))
        return false;
    const AVPixelFormat format = q.pixelFormat == 0    ? AV_PIX_FMT_YUV420P
                                 : q.pixelFormat == 35 ? AV_PIX_FMT_YUVA420P
                                 : q.pixelFormat == 30 ? AV_PIX_FMT_BGRA
                                                       : AV_PIX_FMT_GRAY8;
    m_current = av_frame_alloc();
    if (!m_current)
        return false;
    m_current->format = format;
    m_current->width = q.width;
    m_current->height = q.height;
    if (av_frame_get_buffer(m_current, 0) < 0)
        return false;
    for (int p = 0; p < 4 && q.lineSizes[p] > 0; ++p) {
        const int rows = (p == 1 || p == 2) ? (q.height + 1) / 2 : q.height;
        for (int y = 0; y < rows; ++y)
            std::memcpy(m_current->data[p] + y * m_current->linesize[p], q.data.data() + q.planeOffsets[p] + size_t(y) * size_t(q.lineSizes[p]),
                        size_t(q.lineSizes[p]));
    }
    m_currentTime = 0;
    m_still = true;
    return true;
}

// Looping takes the time modulo the duration, then reversing mirrors it. E.g. duration 10000000,
// frame 40000 and time 0 read 9960000, the last frame.
const AVFrame* LayerSource::pictureAt(int64_t time, bool loop)
{
    if (m_still)
        return m_current;
    if (!m_decoder || !m_decoder->hasVideo())
        return nullptr;
    const int64_t frame = m_decoder->frameDuration();
    if (loop && m_duration > 0)
        time %= m_duration;
    if (m_source.reversed)
        time = std::max<int64_t>(0, m_duration - time - frame);
    return decodePicture(time) ? m_current : nullptr;
}

// A seek happens when nothing is shown, or when the time is before the current picture or more
// than kSeekAhead after it. If the seek fails, the old picture is kept. After that, frames are
// promoted until m_next lies after the time, leaving m_current as the picture shown.
bool LayerSource::decodePicture(int64_t time)
{
    if (!m_current || time < m_currentTime || time > m_currentTime + kSeekAhead) {
        if (!m_decoder->seek(time))
            return m_current != nullptr;
        av_frame_free(&m_current);
        av_frame_free(&m_next);
        m_currentTime = m_nextTime = INT64_MIN;
        m_videoEnded = false;
    }
    while (true) {
        if (m_next) {
            if (m_nextTime > time && m_current)
                return true;
            av_frame_free(&m_current);
            m_current = m_next;
            m_currentTime = m_nextTime;
            m_next = nullptr;
            continue;
        }
        if (m_videoEnded)
            return m_current != nullptr;
        bool video = false;
        int64_t at = 0;
        const PlayerDecoder::Result r = m_decoder->next(m_decoded, video, at, PlayerDecoder::Video);
        if (r != PlayerDecoder::Result::Frame) {
            m_videoEnded = true;
            // A source whose only picture was the first one holds it at every time.
            m_still = m_still || (m_current && m_currentTime <= 0 && !m_next && r == PlayerDecoder::Result::End && m_duration <= m_decoder->frameDuration());
            continue;
        }
        if (!video)
            continue;
        m_next = av_frame_clone(m_decoded);
        av_frame_unref(m_decoded);
        if (!m_next)
            return m_current != nullptr;
        m_nextTime = at;
    }
}

// The buffer restarts with a seek when rate or channels change, when it is empty, or when the
// request starts before it or more than rate/5 samples past its end, e.g. 9600 samples at 48000.
// Decoding then continues until the buffer covers from + count.
bool LayerSource::refillSound(int64_t time, int rate, int channels, int count)
{
    const int64_t from = toSamples(time, rate);
    const int64_t have = int64_t(m_sound.size()) / channels;
    const bool fresh = m_rate != rate || m_channels != channels || m_soundStart == INT64_MIN || from < m_soundStart
                       || from > m_soundStart + have + rate / 5;
    if (fresh) {
        if (!m_soundDecoder->seek(time))
            return false;
        swr_free(&m_resampler);
        m_rate = rate;
        m_channels = channels;
        m_sound.clear();
        m_soundStart = INT64_MIN;
        m_soundEnded = false;
    }
    while (!m_soundEnded && (m_soundStart == INT64_MIN || m_soundStart + int64_t(m_sound.size()) / channels < from + count)) {
        bool video = false;
        int64_t at = 0;
        const PlayerDecoder::Result r = m_soundDecoder->next(m_decoded, video, at, PlayerDecoder::Audio);
        if (r != PlayerDecoder::Result::Frame) {
            m_soundEnded = true;
            break;
        }
        if (video) {
            av_frame_unref(m_decoded);
            continue;
        }
        // The resampler is built from the first decoded frame's layout, format and rate, and that
        // frame's time sets m_soundStart.
        if (!m_resampler) {
            AVChannelLayout out{};
            av_channel_layout_default(&out, channels);
            const int failed = swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_FLT, rate, &m_decoded->ch_layout,
                                                   AVSampleFormat(m_decoded->format), m_decoded->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&out);
            if (failed < 0 || swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                av_frame_unref(m_decoded);
                return false;
            }
            m_soundStart = toSamples(at, rate);
        }
        // The buffer grows by the resampler's upper bound, then shrinks to the samples actually
        // made.
        const int room = swr_get_out_samples(m_resampler, m_decoded->nb_samples);
        const size_t at0 = m_sound.size();
        m_sound.resize(at0 + size_t(std::max(0, room)) * size_t(channels));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_sound.data() + at0)};
        const int made = swr_convert(m_resampler, out, room, const_cast<const uint8_t**>(m_decoded->extended_data), m_decoded->nb_samples);
        m_sound.resize(at0 + size_t(std::max(0, made)) * size_t(channels));
        av_frame_unref(m_decoded);
    }
    // Keep a little before the request for a following read that starts slightly earlier.
    const int64_t keepFrom = from - rate / 10;
    // At 48000 a request at sample 96000 keeps samples from 91200 on.
    if (m_soundStart != INT64_MIN && keepFrom > m_soundStart) {
        const size_t drop = std::min(m_sound.size(), size_t(keepFrom - m_soundStart) * size_t(channels));
        m_sound.erase(m_sound.begin(), m_sound.begin() + std::ptrdiff_t(drop));
        m_soundStart += int64_t(drop) / channels;
    }
    return true;
}

// The buffer is silenced first, so a false return or any unread sample leaves zeros. With looping,
// each chunk ends where the source wraps, with at least one sample per chunk. A reversed source
// reads the block that ends at the mirrored time and writes it back to front.
bool LayerSource::samplesAt(int64_t time, bool loop, int rate, int channels, int count, float* out)
{
    std::fill(out, out + size_t(count) * size_t(channels), 0.0f);
    if (!m_soundDecoder || rate <= 0 || channels <= 0 || count <= 0)
        return false;
    bool any = false;
    int done = 0;
    while (done < count) {
        int64_t t = time + int64_t(done) * 1000000 / rate;
        int n = count - done;
        if (loop && m_duration > 0) {
            t %= m_duration;
            const int untilWrap = int(std::max<int64_t>(1, (m_duration - t) * rate / 1000000));
            n = std::min(n, untilWrap);
        }
        int64_t readAt = t;
        if (m_source.reversed)
            readAt = std::max<int64_t>(0, m_duration - t - int64_t(n) * 1000000 / rate);
        if (refillSound(readAt, rate, channels, n) && m_soundStart != INT64_MIN) {
            const int64_t from = toSamples(readAt, rate);
            float* dst = out + size_t(done) * size_t(channels);
            for (int i = 0; i < n; ++i) {
                const int64_t at = from + i - m_soundStart;
                // Samples outside the buffer are skipped and stay silent.
                if (at < 0 || (at + 1) * channels > int64_t(m_sound.size()))
                    continue;
                const int target = m_source.reversed ? n - 1 - i : i;
                std::memcpy(dst + size_t(target) * size_t(channels), m_sound.data() + at * channels, sizeof(float) * size_t(channels));
                any = true;
            }
        }
        done += n;
        // A plain forward read stops once it passes the end of the decoded sound, and the samples
        // after that stay silent.
        if (!loop && !m_source.reversed && m_soundEnded && (time + int64_t(done) * 1000000 / rate) * rate / 1000000 > m_soundStart + int64_t(m_sound.size()) / channels)
            break;
    }
    return any;
}

} // namespace codrava
