/*
 * Plays a composition in real time on one render thread, which the constructor starts and the
 * destructor joins. Public calls such as play, seek, stop and refresh only set flags under m_mutex
 * and wake the thread. run handles them in the order pending seek, refresh, then playing, and
 * paces itself against the steady clock. Each shown picture goes through present, which loads the
 * applied layer state into the compositor and composes into m_composed under m_composedMutex for
 * grab. It then hands a MediaFrame to the frame callback, while playSound keeps the mixed sound
 * written ahead of the picture.
 */
#include "platform/codec/CompositionPlayback.h"

#include "platform/codec/MediaFrame.h"
#include "platform/codec/Picture.h"
#include "platform/codec/SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// Monotonic microseconds; only differences between two readings are used, so the clock's epoch
// does not matter.
int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The layers of the applied state in drawing order.
template <class Layer, class Make>
void collect(const PlayerLayers::State& state, PlayerLayers::Group group, Make make, std::vector<Layer>& out)
{
    const std::vector<PlayerLayers::Layer>& layers = state.group(group);
    // drawingOrder yields indices into the group's vector, and each index is passed on so a layer
    // keeps its place in the stored list.
    for (size_t i : PlayerLayers::drawingOrder(state, group)) {
        const PlayerLayers::Layer& l = layers[i];
        LayerSettings::Values v;
        for (const auto& n : l.values.numbers)
            v.addNumbers(n.first, n.second);
        for (const auto& t : l.values.texts)
            v.addText(t.first, t.second);
        for (const auto& o : l.values.objects)
            v.addObject(o.first, o.second);
        // Per-area numbers are flattened into keys such as "name@3" for area 3, so they sit beside
        // the layer's plain numbers.
        for (const auto& area : l.areas)
            for (const auto& n : area.second.numbers)
                v.addNumbers(n.first + "@" + std::to_string(area.first), n.second);
        // A layer without a handle gets a null key.
        out.push_back(make(v, l.handle ? l.handle->handle() : nullptr, int(i)));
    }
}

} // namespace

// Tracks and the frame callback are set before the thread starts. Both m_seekPending and m_refresh
// start true, so run seeks the canvas and presents time 0 straight away.
CompositionPlayback::CompositionPlayback(const CodecObject* owner, PlayerLayers& layers, const std::atomic<int>& volume,
                                         const Ref<Track>& video, const Ref<Track>& audio, FrameCallback frame,
                                         void* frameContext)
    : m_layers(layers), m_compositor(owner), m_volume(volume)
{
    m_compositor.setTracks(video, audio);
    m_frame.set(frame, frameContext);
    m_thread = std::thread([this] { run(); });
}

CompositionPlayback::~CompositionPlayback()
{
    {
        // Quit is set under the lock so run cannot miss it between checking its flags and waiting.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // The join comes before the frames are freed, because the thread composes into them.
    if (m_thread.joinable())
        m_thread.join();
    av_frame_free(&m_composed);
    av_frame_free(&m_shown);
    sws_freeContext(m_scaler);
}

void CompositionPlayback::setFrameRate(int num, int den)
{
    // Zero or negative parts are ignored, which keeps the divisions by m_rateNum in run and
    // present from dividing by zero.
    if (num <= 0 || den <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rateNum = num;
    m_rateDen = den;
}

void CompositionPlayback::setFrameCallback(FrameCallback callback, void* context)
{
    m_frame.set(callback, context);
}

void CompositionPlayback::setLayerFrameCallback(Compositor::LayerFrameCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layerCallback = callback;
    m_layerContext = context;
}

bool CompositionPlayback::play()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once the end is reached, play refuses until stop or seek clears m_ended.
        if (m_ended)
            return false;
        m_playing = true;
    }
    m_wake.notify_all();
    return true;
}

bool CompositionPlayback::pause()
{
    m_playing = false;
    m_wake.notify_all();
    return true;
}

void CompositionPlayback::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playing = false;
        m_ended = false;
        // The pending seek makes the thread refill the canvas and show time 0 while staying
        // paused.
        m_seekPending = true;
        m_seekTo = 0;
        m_position = 0;
    }
    m_wake.notify_all();
}

bool CompositionPlayback::seek(int64_t time)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = false;
        m_seekPending = true;
        // Negative times clamp to 0. m_position is set at once, so time() reports the target
        // before the thread gets to it.
        m_seekTo = std::max<int64_t>(0, time);
        m_position = m_seekTo;
    }
    m_wake.notify_all();
    return true;
}

void CompositionPlayback::refresh()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The thread re-presents the current position without moving it.
        m_refresh = true;
    }
    m_wake.notify_all();
}

int64_t CompositionPlayback::duration() const
{
    return m_compositor.duration();
}

int CompositionPlayback::width() const
{
    return m_compositor.width();
}

int CompositionPlayback::height() const
{
    return m_compositor.height();
}

Picture* CompositionPlayback::grab(int width, int height, int mode)
{
    std::lock_guard<std::mutex> lock(m_composedMutex);
    // Uses the same lock that present composes under, so grab does not read m_composed while it is
    // being written.
    return m_hasComposed ? Picture::fromFrame(m_composed, width, height, mode) : nullptr;
}

void CompositionPlayback::applyLayers()
{
    // The applied state is taken by value, so it stays fixed for the whole of this frame.
    const PlayerLayers::State state = m_layers.applied();
    std::vector<Compositor::PictureLayer> pictures;
    collect(state, PlayerLayers::Group::Watermark,
            [](const LayerSettings::Values& v, const void* key, int index) {
                Compositor::PictureLayer l;
                l.settings = LayerSettings::picture(v);
                l.key = key;
                l.index = index;
                // The numeric userData setting is carried through int64_t into a pointer-sized
                // value.
                l.userData = reinterpret_cast<void*>(uintptr_t(int64_t(l.settings.userData)));
                return l;
            },
            pictures);
    std::vector<Compositor::SoundLayer> sounds;
    collect(state, PlayerLayers::Group::Audio,
            [](const LayerSettings::Values& v, const void* key, int) { return Compositor::SoundLayer{LayerSettings::sound(v), key}; },
            sounds);
    m_compositor.setLayers(std::move(pictures), std::move(sounds));
}

void CompositionPlayback::present(int64_t time)
{
    Compositor::LayerFrameCallback layerCallback;
    void* layerContext;
    int64_t length;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        layerCallback = m_layerCallback;
        layerContext = m_layerContext;
        // Frame length in microseconds. 25/1 gives 40000, and 30000/1001 gives 33366 after integer
        // division.
        length = int64_t(m_rateDen) * 1000000 / m_rateNum;
    }
    // Taken before composing: a callback set meanwhile gets only pictures of the layers it saw.
    const auto call = m_frame.enter();
    applyLayers();
    m_compositor.setLayerFrameCallback(layerCallback, layerContext);
    bool composed;
    {
        std::lock_guard<std::mutex> lock(m_composedMutex);
        composed = m_compositor.compose(time, length, m_composed);
        // Once any compose has succeeded, grab keeps answering even if a later compose fails.
        m_hasComposed = m_hasComposed || composed;
    }
    // Nothing is handed out when compose fails or the slot holds no callback.
    if (!composed || !call)
        return;
    // The callbacks take planar YUV 4:2:0 or BGRA.
    const AVFrame* shown = m_composed;
    if (m_composed->format == AV_PIX_FMT_YUVA420P) {
        shown = m_composed; // its first three planes are planar YUV 4:2:0
    }
    // The description points at m_composed's planes without copying them, and the frame is
    // released as soon as the callback returns.
    auto* frame = new MediaFrame;
    CodecObject::publish(frame);
    frame->edit([&](MediaFrame::Description& d) {
        d.time = time;
        d.frameDuration = length;
        d.width = shown->width;
        d.height = shown->height;
        d.pixelFormat = shown->format == AV_PIX_FMT_BGRA ? 30 : 0;
        // The BGRA case passes one plane and the YUV cases pass three, so a YUVA frame's fourth
        // plane is not passed.
        for (int i = 0; i < (d.pixelFormat == 30 ? 1 : 3); ++i) {
            d.planes[i] = shown->data[i];
            d.lineSizes[i] = shown->linesize[i];
        }
    });
    call.function()(call.context(), const_cast<void*>(frame->handle()));
    frame->release();
}

void CompositionPlayback::playSound(int64_t until)
{
    // The output opens lazily with at most two channels, while mixing still uses the compositor's
    // full channel count.
    const int rate = m_compositor.sampleRate(), channels = std::min(2, m_compositor.channels());
    if (!m_output)
        m_output = SoundOutput::open(rate, channels);
    // Without a sound device, pictures keep playing silently.
    if (!m_output)
        return;
    constexpr int kRun = 1024;
    std::vector<float> mixed(size_t(kRun) * size_t(m_compositor.channels()));
    std::vector<int16_t> pcm(size_t(kRun) * size_t(channels));
    // Mixes runs of 1024 samples until m_soundAt reaches until, so it may overshoot by up to one
    // run. At 48000 Hz one run advances m_soundAt by 21333 microseconds.
    while (m_soundAt < until) {
        m_compositor.mix(m_soundAt, kRun, mixed.data());
        // The volume is re-read for each run, so a change takes effect within 1024 samples.
        const float gain = m_volume.load() / 100.0f;
        const int inChannels = m_compositor.channels();
        // Only the first output-count channels of each mixed sample are kept, clamped to [-1, 1]
        // and scaled to 16 bits. For example, 0.5 at volume 100 becomes lround(16383.5) = 16384.
        for (int i = 0; i < kRun; ++i)
            for (int c = 0; c < channels; ++c)
                pcm[size_t(i * channels + c)] = int16_t(std::lround(std::clamp(mixed[size_t(i * inChannels + c)] * gain, -1.0f, 1.0f) * 32767));
        m_output->write(pcm.data(), kRun);
        m_soundAt += int64_t(kRun) * 1000000 / rate;
    }
}

void CompositionPlayback::run()
{
    int64_t runStart = 0;     // composition time where the run began
    int64_t wallStart = 0;    // steady clock at that moment
    // The last presented frame time, so each grid frame is composed at most once while playing.
    int64_t lastShown = -1;
    // False until the clock is anchored. Seek and pause clear it, so the next play re-anchors at
    // m_position.
    bool running = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        // The flag is cleared before unlocking, so a seek arriving during the work stays pending
        // and is handled on the next turn.
        if (m_seekPending) {
            const int64_t to = m_seekTo;
            m_seekPending = false;
            lock.unlock();
            // The system refills its canvas tracks from the time; its callback re-enters the library.
            m_compositor.seekCanvas(to);
            // Queued sound from the old position is dropped, and mixing restarts at the target.
            if (m_output)
                m_output->flush();
            m_soundAt = to;
            present(to);
            lastShown = to;
            lock.lock();
            // Forces re-anchoring, so a seek made while playing continues from the new time.
            running = false;
            continue;
        }
        if (m_refresh) {
            m_refresh = false;
            const int64_t at = m_position.load();
            lock.unlock();
            present(at);
            lock.lock();
            continue;
        }
        // While paused the thread waits for any notify; a spurious wakeup just loops through the
        // checks again.
        if (!m_playing) {
            running = false;
            m_wake.wait(lock);
            continue;
        }
        if (!running) {
            running = true;
            runStart = m_position.load();
            wallStart = steadyMicros();
            m_soundAt = runStart;
        }
        const int64_t length = int64_t(m_rateDen) * 1000000 / m_rateNum;
        lock.unlock();
        // The duration is read on every turn rather than cached.
        const int64_t end = m_compositor.duration();
        // Composition time follows the wall clock from the anchor: 1.5 s after playing from 2 s
        // gives 3.5 s.
        const int64_t now = runStart + (steadyMicros() - wallStart);
        // At the end the rest of the sound is written, the position is pinned to the end and
        // playing stops. Play then returns false until a seek or stop.
        if (now >= end) {
            playSound(end);
            m_position = end;
            m_ended = true;
            m_playing = false;
            lock.lock();
            continue;
        }
        // Rounds down to the frame grid: now 100000 with length 40000 gives 80000. When the thread
        // runs late, grid frames in between are skipped.
        const int64_t frameTime = now / length * length;
        if (frameTime != lastShown) {
            present(frameTime);
            lastShown = frameTime;
        }
        m_position = now;
        // A quarter second ahead: a busy machine must not starve the sound server.
        playSound(std::min(end, now + 250000));
        lock.lock();
        // Sleeps until the next frame boundary by the clock, and any notify cuts the wait short. A
        // frame that is already late skips the wait.
        const int64_t next = (frameTime + length) - (runStart + (steadyMicros() - wallStart));
        if (next > 0)
            m_wake.wait_for(lock, std::chrono::microseconds(next));
    }
}

} // namespace codrava
