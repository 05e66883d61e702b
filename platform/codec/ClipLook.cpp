#include "platform/codec/ClipLook.h"

#include "platform/codec/CompositionSource.h"
#include "platform/codec/Compositor.h"
#include "platform/codec/MainPicture.h"
#include "platform/codec/OutputMedia.h"
#include "platform/codec/SoundLook.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

namespace codrava {

namespace {

constexpr int kMadeRun = 1024; // samples per frame of made sound
constexpr int64_t kSoundJump = 2000; // µs off the samples' own count that is a gap, not rounding

} // namespace

ClipLook::ClipLook(const CodecObject* owner, const OutputParams& params, const OutputParams::Settings& s,
                   const SourceFormat& source, bool wantAudio, bool wantVideo)
    : m_source(source)
{
    auto picture = std::make_unique<MainPicture>(s);
    if (source.hasVideo && !picture->leavesUnchanged(source.width, source.height, source.pixelFormat)) {
        // The output's encoder is made for the shaped picture.
        picture->outputSize(source.width, source.height, source.pixelFormat, m_source.width, m_source.height);
        m_picture = std::move(picture);
    }
    SoundLook::Settings look;
    look.bands = s.equalizer;
    look.denoise = s.denoise;
    look.denoiseLevel = s.denoiseLevel;
    look.vocalMode = s.vocalMode;
    look.rate = s.rate;
    m_itemPictures = source.hasVideo && wantVideo && params.itemCount(OutputParams::List::Watermark) > 0;
    m_itemSounds = wantAudio && (source.hasAudio || source.hasVideo) && params.itemCount(OutputParams::List::AudioBg) > 0;
    m_makesSound = m_itemSounds && !source.hasAudio;
    if (m_makesSound) {
        m_source.hasAudio = true;
        m_source.sampleFormat = AV_SAMPLE_FMT_FLT;
        m_source.sampleRate = s.sampleRate > 0 ? s.sampleRate : 44100;
        m_source.layout = AVChannelLayout{};
        av_channel_layout_default(&m_source.layout, s.channels > 0 ? s.channels : 2);
    }
    // Sound items are mixed into float samples, which the look hands out even when neutral.
    auto sound = std::make_unique<SoundLook>(look);
    if (source.hasAudio && (sound->active() || m_itemSounds))
        m_sound = std::move(sound);
    if (m_itemPictures || m_itemSounds) {
        std::vector<LayerSettings::Source> sources;
        std::vector<Compositor::PictureLayer> pictures;
        std::vector<Compositor::SoundLayer> sounds;
        if (m_itemPictures)
            pictures = CompositionSource::pictureItems(params, sources);
        if (m_itemSounds)
            sounds = CompositionSource::soundItems(params, sources);
        m_items = std::make_unique<Compositor>(owner);
        m_items->setLayers(std::move(pictures), std::move(sounds));
    }
    m_videoSpeed = std::clamp(s.videoSpeed, 1, 10000);
    m_audioSpeed = std::clamp(s.audioSpeed, 1, 10000);
    m_progressSpeed = source.hasVideo && wantVideo ? m_videoSpeed : m_audioSpeed;
}

ClipLook::~ClipLook()
{
    av_frame_free(&m_composed);
    av_frame_free(&m_made);
    if (m_makesSound)
        av_channel_layout_uninit(&m_source.layout);
}

bool ClipLook::itemsRead(const OutputParams& params, const std::string& path)
{
    std::vector<LayerSettings::Source> sources;
    CompositionSource::pictureItems(params, sources);
    CompositionSource::soundItems(params, sources);
    return CompositionSource::readsFile(sources, path);
}

void ClipLook::setLayerFrameCallback(LayerFrameCallback callback, void* context)
{
    if (m_items)
        m_items->setLayerFrameCallback(callback, context);
}

SourceFormat ClipLook::outputFormat() const
{
    return m_source;
}

int64_t ClipLook::retimed(int64_t time, bool video) const
{
    const int speed = video ? m_videoSpeed : m_audioSpeed;
    if (speed == 100)
        return time;
    // A picture half-way between two output frames goes to the earlier one, so that each
    // output frame shows the picture that falls right on it.
    return time > 0 && video ? time * 100 / speed - 1 : time * 100 / speed;
}

int64_t ClipLook::lengthAtSpeed(int64_t length, bool video) const
{
    return length * 100 / (video ? m_videoSpeed : m_audioSpeed);
}

AVFrame* ClipLook::shape(AVFrame* frame)
{
    return m_picture ? m_picture->apply(frame) : frame;
}

AVFrame* ClipLook::cover(AVFrame* frame, int64_t time, int64_t frameLength)
{
    if (!m_itemPictures || !frame)
        return frame;
    m_items->setCanvasFrame(frame);
    return m_items->compose(time, frameLength, m_composed) ? m_composed : nullptr;
}

AVFrame* ClipLook::sound(AVFrame* frame, int64_t time)
{
    AVFrame* heard = m_sound ? m_sound->apply(frame) : frame;
    if (!heard)
        return nullptr;
    // Another speed plays the sound faster or slower, its pitch following as a tape's would.
    if (m_audioSpeed != 100)
        heard->sample_rate = int(int64_t(heard->sample_rate) * m_audioSpeed / 100);
    if (m_itemSounds) {
        // The items lie on the output's time line at their own speed. Containers round the
        // sound's times (some to milliseconds): the items follow the samples, and the times
        // only where the sound jumps.
        const int rate = heard->sample_rate;
        const int64_t expected = m_soundStart + av_rescale(m_soundSamples, 1000000, rate);
        if (rate != m_soundRate || std::llabs(time - expected) > kSoundJump) {
            m_soundRate = rate;
            m_soundStart = time;
            m_soundSamples = 0;
        }
        mixItems(reinterpret_cast<float*>(heard->data[0]), heard->nb_samples, rate, heard->ch_layout.nb_channels,
                 m_soundStart + av_rescale(m_soundSamples, 1000000, rate));
        m_soundSamples += heard->nb_samples;
    }
    return heard;
}

void ClipLook::mixItems(float* samples, int count, int sampleRate, int channels, int64_t time)
{
    m_items->setSoundFormat(sampleRate, channels);
    m_itemMix.resize(size_t(count) * size_t(channels));
    m_items->mix(time, count, m_itemMix.data());
    for (size_t i = 0; i < m_itemMix.size(); ++i)
        samples[i] = std::clamp(samples[i] + m_itemMix[i], -1.0f, 1.0f);
}

bool ClipLook::fillSound(OutputMedia& output, int64_t start, int64_t until)
{
    const AVChannelLayout* layout = output.audioLayout();
    const int rate = output.audioRate();
    if (!layout || rate <= 0)
        return true;
    const int channels = layout->nb_channels;
    const int64_t target = av_rescale(until, rate, 1000000);
    const int64_t first = av_rescale(start, rate, 1000000);
    if (!m_made && !(m_made = av_frame_alloc()))
        return false;
    // Reread after each run: a change of format lets out what the resampler still held.
    for (int64_t at = output.audioSamples(), before = -1; at < target && at > before; before = at, at = output.audioSamples()) {
        // A run never straddles the clip's start, so that the items begin right on it.
        const int64_t stop = at < first ? std::min(first, target) : target;
        const int count = int(std::min<int64_t>(kMadeRun, stop - at));
        av_frame_unref(m_made);
        m_made->format = AV_SAMPLE_FMT_FLT;
        m_made->sample_rate = rate;
        m_made->nb_samples = count;
        if (av_channel_layout_copy(&m_made->ch_layout, layout) < 0 || av_frame_get_buffer(m_made, 0) < 0)
            return false;
        auto* samples = reinterpret_cast<float*>(m_made->data[0]);
        std::fill(samples, samples + size_t(count) * size_t(channels), 0.0f);
        if (m_itemSounds && at >= first)
            mixItems(samples, count, rate, channels, av_rescale(at, 1000000, rate) - start);
        if (!output.writeAudio(m_made))
            return false;
    }
    return true;
}

} // namespace codrava
