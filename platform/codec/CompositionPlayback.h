// A composition played in real time: one render thread composes each picture at the
// composition's frame rate (calling the layer-frame callback for each visible layer),
// hands it to the player's frame callback and plays the mixed sound.
#pragma once

#include "platform/codec/CallbackSlot.h"
#include "platform/codec/Compositor.h"
#include "platform/codec/PlayerLayers.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct AVFrame;
struct SwsContext;

namespace codrava {

class Picture;
class SoundOutput;

class CompositionPlayback {
public:
    using FrameCallback = void (*)(void* context, void* frame);

    // volume: the player's gain in percent, read as the sound is mixed. The frame callback is
    // there before the render thread starts, which asks for the canvas and shows time 0 at once.
    CompositionPlayback(const CodecObject* owner, PlayerLayers& layers, const std::atomic<int>& volume, const Ref<Track>& video,
                        const Ref<Track>& audio, FrameCallback frame, void* frameContext);
    ~CompositionPlayback();

    void setFrameRate(int num, int den);
    void setFrameCallback(FrameCallback callback, void* context);
    void setLayerFrameCallback(Compositor::LayerFrameCallback callback, void* context);

    bool play();
    bool pause();
    void stop();
    bool seek(int64_t time);
    void refresh();
    int64_t time() const { return m_position.load(); }
    int64_t duration() const;
    bool isEnd() const { return m_ended.load(); }
    bool isPlaying() const { return m_playing.load(); }
    int width() const;
    int height() const;
    // The picture composed last, as Picture::fromFrame makes it; null before the first.
    Picture* grab(int width, int height, int mode);

private:
    void run();
    // Composes and hands out the picture at time; the render thread's own.
    void present(int64_t time);
    void playSound(int64_t until);
    void applyLayers();

    PlayerLayers& m_layers;
    Compositor m_compositor;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_seekPending = true;
    int64_t m_seekTo = 0;
    bool m_refresh = true;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int64_t> m_position{0};
    const std::atomic<int>& m_volume;
    int m_rateNum = 25, m_rateDen = 1;
    CallbackSlot<FrameCallback> m_frame;
    Compositor::LayerFrameCallback m_layerCallback = nullptr;
    void* m_layerContext = nullptr;

    // Written by the render thread only; a grab reads it under the lock.
    std::mutex m_composedMutex;
    AVFrame* m_composed = nullptr;
    bool m_hasComposed = false;
    // The render thread's own.
    AVFrame* m_shown = nullptr;
    SwsContext* m_scaler = nullptr;
    std::unique_ptr<SoundOutput> m_output;
    int64_t m_soundAt = 0; // composition time of the next sample to play
};

} // namespace codrava
