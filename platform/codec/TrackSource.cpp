/*
 * Feeds a converter the audio frames of a system-fed Track. The constructor accepts only an audio
 * track with a sample format code of 0..4 and no video track. next() pops each queued entry into
 * m_popped and copies its samples into a newly allocated AVFrame.
 */
#include "platform/codec/TrackSource.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace codrava {

namespace {

void layoutFor(int64_t mask, int channels, AVChannelLayout* out)
{
    av_channel_layout_uninit(out);
    // A zero mask, a mask the library rejects, or one whose channel count differs from channels
    // gives the default layout for that count.
    if (mask == 0 || av_channel_layout_from_mask(out, uint64_t(mask)) < 0 || out->nb_channels != channels)
        av_channel_layout_default(out, channels);
}

} // namespace

TrackSource::TrackSource(const Ref<Track>& video, const Ref<Track>& audio, std::function<bool()> cancelled)
    : m_audio(audio), m_cancelled(std::move(cancelled))
{
    // Moving pictures from tracks belong to compositions, which this library does not draw.
    if (video || !audio || audio->type() != Track::Type::Audio)
        return;
    const Track::Format f = audio->format();
    if (f.format < 0 || f.format > 4 || f.sampleRate <= 0 || f.channels <= 0)
        return;
    m_format.hasAudio = true;
    m_format.sampleFormat = AVSampleFormat(f.format); // codes 0..4 are the engine's packed formats
    m_format.sampleRate = f.sampleRate;
    layoutFor(f.channelLayout, f.channels, &m_format.layout);
    m_valid = true;
}

TrackSource::~TrackSource() { av_channel_layout_uninit(&m_format.layout); }

void TrackSource::wake()
{
    if (m_audio)
        m_audio->wake();
}

FrameSource::Result TrackSource::next(AVFrame* frame, bool& video, int64_t& time)
{
    Track::Queued& q = m_popped;
    while (true) {
        if (!m_audio->pop(q, m_cancelled))
            return Result::Aborted;
        if (q.end)
            return Result::End;
        // Entries with an unusable format or no samples are dropped, and the next one is popped.
        if (q.sampleFormat < 0 || q.sampleFormat > 4 || q.sampleCount <= 0)
            continue;
        break;
    }
    frame->format = q.sampleFormat;
    frame->sample_rate = q.sampleRate;
    layoutFor(q.channelLayout, q.channels, &frame->ch_layout);
    frame->nb_samples = q.sampleCount;
    if (av_frame_get_buffer(frame, 0) < 0)
        return Result::Failed;
    // All samples go into data[0], because the accepted formats keep the channels interleaved in
    // one plane.
    std::memcpy(frame->data[0], q.data.data(), q.data.size());
    video = false;
    time = q.time;
    return Result::Frame;
}

} // namespace codrava
