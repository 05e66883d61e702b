/*
 * Turns a composition into a timed stream of frames for an output. The constructor loads the
 * tracks and the stored watermark and background-sound items into the compositor, then fills
 * m_format from its size, pixel format, sample rate and channels. next yields composed pictures
 * and mixed sound blocks, interleaved by time, until both reach the duration. Every item's sources
 * are kept so reads can tell whether the composition reads a given file.
 */
#include "platform/codec/CompositionSource.h"

#include "platform/codec/ByteStream.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

namespace codrava {

namespace {

// The most samples in one sound frame.
constexpr int kAudioRun = 1024;

// Copies one stored item's numbers, texts and objects into settings values.
LayerSettings::Values valuesOf(const OutputParams::Stored& item)
{
    LayerSettings::Values v;
    for (const auto& n : item.numbers)
        v.addNumbers(n.first, n.second);
    for (const auto& t : item.texts)
        v.addText(t.first, t.second);
    for (const auto& o : item.objects)
        v.addObject(o.first, o.second);
    return v;
}

// Items have no handles: their place in the list stands for them.
const void* itemKey(size_t index) { return reinterpret_cast<const void*>(uintptr_t(index + 1)); }

} // namespace

std::vector<Compositor::PictureLayer> CompositionSource::pictureItems(const OutputParams& params,
                                                                      std::vector<LayerSettings::Source>& sources)
{
    std::vector<Compositor::PictureLayer> pictures;
    // Watermark items are read as a copy, and each one's index in the list is both its key and its
    // drawing index.
    const std::vector<OutputParams::Stored> items = params.items(OutputParams::List::Watermark);
    for (size_t i = 0; i < items.size(); ++i) {
        Compositor::PictureLayer layer;
        layer.settings = LayerSettings::picture(valuesOf(items[i]));
        layer.key = itemKey(i);
        layer.index = int(i);
        layer.userData = reinterpret_cast<void*>(uintptr_t(int64_t(layer.settings.userData)));
        // Every item adds both its source and its mask, in list order.
        sources.push_back(layer.settings.source);
        sources.push_back(layer.settings.mask);
        pictures.push_back(std::move(layer));
    }
    return pictures;
}

std::vector<Compositor::SoundLayer> CompositionSource::soundItems(const OutputParams& params,
                                                                  std::vector<LayerSettings::Source>& sources)
{
    std::vector<Compositor::SoundLayer> sounds;
    const std::vector<OutputParams::Stored> items = params.items(OutputParams::List::AudioBg);
    for (size_t i = 0; i < items.size(); ++i) {
        sounds.push_back({LayerSettings::sound(valuesOf(items[i])), itemKey(i)});
        // Only each sound item's source is kept.
        sources.push_back(sounds.back().settings.source);
    }
    return sounds;
}

bool CompositionSource::readsFile(const std::vector<LayerSettings::Source>& sources, const std::string& path)
{
    // True if any source names the same file by path or is a stream object that reads it; sources
    // with empty paths skip the path test.
    for (const LayerSettings::Source& s : sources) {
        if (!s.path.empty() && ByteStream::sameFile(s.path, path))
            return true;
        if (s.object && s.object->kind() == Kind::Stream && static_cast<ByteStream*>(s.object.get())->readsFile(path))
            return true;
    }
    return false;
}

CompositionSource::CompositionSource(const CodecObject* owner, const Ref<Track>& video, const Ref<Track>& audio,
                                     const OutputParams& params, const OutputParams::Settings& settings)
    : m_compositor(owner)
{
    // Wrong track kinds return before m_valid is set; the audio track is optional.
    if (!video || video->type() != Track::Type::Video || (audio && audio->type() != Track::Type::Audio))
        return;
    m_compositor.setTracks(video, audio);
    std::vector<Compositor::PictureLayer> pictures = pictureItems(params, m_sources);
    std::vector<Compositor::SoundLayer> sounds = soundItems(params, m_sources);
    m_compositor.setLayers(std::move(pictures), std::move(sounds));
    // The system primes the canvas before the open; its callbacks may refill it too.
    m_compositor.seekCanvas(0);
    const int w = m_compositor.width(), h = m_compositor.height();
    // Sizes outside 1..16384 on either side also return before m_valid is set.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return;
    // Without a positive rate in the settings, m_rate keeps its default.
    if (settings.frameRateNum > 0 && settings.frameRateDen > 0)
        m_rate = AVRational{settings.frameRateNum, settings.frameRateDen};
    m_duration = m_compositor.duration();
    m_format.hasVideo = true;
    m_format.width = w;
    m_format.height = h;
    const int pf = m_compositor.pixelFormat();
    // Compositor format 35 maps to YUVA 4:2:0, 30 to BGRA, and any other value to YUV 4:2:0.
    m_format.pixelFormat = pf == 35 ? AV_PIX_FMT_YUVA420P : pf == 30 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
    m_format.frameRate = m_rate;
    m_format.sampleAspect = AVRational{1, 1};
    // Sound is carried only when there is an audio track and the audio codec setting is not -1.
    m_withAudio = bool(audio) && settings.audioCodec != -1;
    if (m_withAudio) {
        m_format.hasAudio = true;
        m_format.sampleFormat = AV_SAMPLE_FMT_FLT;
        m_format.sampleRate = m_compositor.sampleRate();
        av_channel_layout_default(&m_format.layout, m_compositor.channels());
    }
    // A composition of zero length is invalid.
    m_valid = m_duration > 0;
}

CompositionSource::~CompositionSource()
{
    av_frame_free(&m_composed);
    av_channel_layout_uninit(&m_format.layout);
}

bool CompositionSource::reads(const std::string& path) const
{
    return readsFile(m_sources, path);
}

void CompositionSource::setLayerFrameCallback(Compositor::LayerFrameCallback callback, void* context)
{
    m_compositor.setLayerFrameCallback(callback, context);
}

FrameSource::Result CompositionSource::next(AVFrame* frame, bool& video, int64_t& time)
{
    // Frame time comes from the index: frame 3 at 30000/1001 is 3·1001·1000000/30000 = 100100
    // microseconds.
    const int64_t frameTime = av_rescale(m_frameIndex, int64_t(m_rate.den) * 1000000, m_rate.num);
    const int rate = m_format.sampleRate;
    // Without sound the sound clock sits at INT64_MAX, so it counts as done and never wins the
    // comparison below.
    const int64_t soundTime = m_withAudio ? av_rescale(m_sampleIndex, 1000000, rate) : INT64_MAX;
    const bool pictureDone = frameTime >= m_duration;
    const bool soundDone = soundTime >= m_duration;
    if (pictureDone && soundDone)
        return Result::End;
    // Pictures win ties, so a picture comes before the sound starting at the same time.
    if (!pictureDone && frameTime <= soundTime) {
        const int64_t length = av_rescale(1, int64_t(m_rate.den) * 1000000, m_rate.num);
        // The caller's frame gets a reference to m_composed's buffers rather than a copy.
        if (!m_compositor.compose(frameTime, length, m_composed) || av_frame_ref(frame, m_composed) < 0)
            return Result::Failed;
        ++m_frameIndex;
        video = true;
        time = frameTime;
        return Result::Frame;
    }
    // The samples left before the duration, bounded to 1..1024 so a rounding edge still makes
    // progress. For example, 1 s at 48000 Hz with 47616 samples sent leaves 384.
    const int64_t left = av_rescale(m_duration, rate, 1000000) - m_sampleIndex;
    const int count = int(std::min<int64_t>(kAudioRun, std::max<int64_t>(1, left)));
    const int ch = m_format.layout.nb_channels;
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &m_format.layout);
    frame->nb_samples = count;
    if (av_frame_get_buffer(frame, 0) < 0)
        return Result::Failed;
    // The mixed samples are written straight into the frame's packed float buffer.
    m_compositor.mix(soundTime, count, reinterpret_cast<float*>(frame->data[0]));
    (void)ch;
    m_sampleIndex += count;
    video = false;
    time = soundTime;
    return Result::Frame;
}

} // namespace codrava
