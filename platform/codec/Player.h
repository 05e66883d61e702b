// CodecPlayer: a decode-only player whose audio frames are pulled one by one, or a view
// player that plays in real time on a thread of its own, with sound, video frames
// handed to callbacks, seeks and frame steps.
#pragma once

#include "platform/codec/ByteStream.h"
#include "platform/codec/CallbackSlot.h"
#include "platform/codec/HandedOut.h"
#include "platform/codec/Picture.h"
#include "platform/codec/SampleBlock.h"
#include "platform/codec/SoundLook.h"
#include "platform/codec/PlayerDecoder.h"
#include "platform/codec/PlayerLayers.h"
#include "platform/codec/SubtitleTrack.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVFrame;
struct SwrContext;
struct SwsContext;

namespace codrava {

class CompositionPlayback;
class MainPicture;
class MediaFrame;
class SoundOutput;
class Track;

class Player : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Player;
    using FrameCallback = void (*)(void* context, void* frame);

    // features 2: decode-only; anything else a view player.
    explicit Player(int features);
    ~Player() override;

    bool isDecodeOnly() const { return m_decodeOnly; }
    void setDecodeMode(int mode, int value);
    // width x height: the size of the frames handed to the callbacks (0 x 0: the media's own).
    bool open(const Ref<ByteStream>& stream, int width, int height);
    // The stream a media-source player was opened on, else the one it plays.
    Ref<ByteStream> sourceStream();
    // A composition over two canvas tracks, played by its own render thread.
    bool openTracks(const Ref<Track>& video, const Ref<Track>& audio);
    CompositionPlayback* composition() const { return m_composition.get(); }
    void close();

    bool hasAudio() const { return m_hasAudio.load(); }
    bool hasVideo() const { return m_hasVideo.load(); }
    int64_t duration() const;
    int videoWidth() const;
    int videoHeight() const;
    int displayWidth() const { return m_displayWidth.load(); }
    int displayHeight() const { return m_displayHeight.load(); }

    // Decode-only: the next audio frame, or null at the end; rewind with stop().
    MediaFrame* readFrame();

    bool play();
    bool pause();
    void stop();
    bool seek(int64_t time);
    int64_t time() const;
    bool isEnd() const;
    bool isPlaying() const;

    // Percent of the source level; above 100 amplifies, clipped to full scale.
    void setVolume(int percent);
    // Parameter changes between on and off (and within update brackets) take effect together.
    void lockParams(bool on);
    void beginUpdate();
    void endUpdate();
    PlayerLayers& layers() { return m_layers; }
    // The player a handle names: a player itself, or the owner of a layer handle (then
    // `layer` is that layer's handle, else null).
    static Ref<Player> owning(const void* handle, const void** layer);
    // Runs f on the pending state with the layer a handle names selected (a layer handle
    // acts on itself, a player on the layer selected last); the selection is kept as it was.
    template <class F>
    static void editFor(const void* handle, F f)
    {
        const void* layer = nullptr;
        Ref<Player> p = owning(handle, &layer);
        if (!p)
            return;
        p->layers().edit([&](PlayerLayers::State& s) {
            if (!layer) {
                f(s);
                return;
            }
            const int watermark = s.watermarkSelected, audio = s.audioSelected, area = s.effectArea;
            if (PlayerLayers::select(s, PlayerLayers::Group::Watermark, layer) || PlayerLayers::select(s, PlayerLayers::Group::Audio, layer))
                f(s);
            s.watermarkSelected = watermark;
            s.audioSelected = audio;
            s.effectArea = area;
        });
    }
    // 0 and 100 are normal speed; no other speed is played.
    bool setSpeed(int speed);
    void setTiming(int64_t tick);
    void setFrameCallback(FrameCallback callback, void* context);
    void setOriginalFrameCallback(FrameCallback callback, void* context);
    void refreshFrame();
    bool stepFrame(int direction);
    void beginAsyncSeek(int64_t coarseness);
    void endAsyncSeek();
    bool selectProgram(int program);
    bool selectAudioStream(int index);

    // The level of the sound just heard: |sample| of the mono mix over one tick.
    SampleBlock* audioBlock();
    bool releaseAudioBlock(const void* handle);
    // The current picture scaled to width x height (0 x 0: its own size): mode 0 a PNG
    // file, 288 a bottom-up 32-bit bitmap. Null without a current picture.
    Picture* grabImage(int width, int height, int mode);
    bool freeImage(const void* handle);

private:
    struct QueuedPicture {
        AVFrame* frame;
        int64_t time;
    };

    // Runs f on the player's thread and returns its result (at once when already there).
    template <class F>
    auto onPlayerThread(F f) -> decltype(f());
    // What the chosen streams are: kinds, duration, sizes.
    void describe();
    void threadLoop();
    int64_t playStep();
    void startRun(int64_t position);
    void endRun();
    int64_t clock();
    void seekTo(int64_t time, bool exact);
    bool nextPicture(AVFrame* into, int64_t& time);
    void setCurrent(AVFrame* frame, int64_t time);
    void presentDue(int64_t now);
    void deliverCurrent();
    // Chooses the main file's subtitles from the applied settings.
    void selectSubtitles();
    // The frame as planar YUV 4:2:0 of w x h: itself when it already is, else a scaled copy
    // (owned by m_scaled); null when that fails.
    const AVFrame* planar(const AVFrame* from, int w, int h);
    // The current frame as the processed view shows it: the main settings applied, at the
    // size frames are handed at, with the subtitles drawn.
    const AVFrame* shownCurrent();
    // The current frame as the main settings show it (owned by m_mainPicture), or null
    // when they leave it as it is.
    AVFrame* processedCurrent();
    // The sound with the main settings applied (owned by m_soundLook), or the frame itself
    // when they leave it as it is.
    AVFrame* processedSound(AVFrame* frame);
    void writeAudio(AVFrame* frame, int64_t time);
    void clearQueue();
    void openOutput();

    const bool m_decodeOnly;
    std::mutex m_mutex; // the opening, decode-only calls and the callbacks
    PlayerDecoder m_decoder;
    int m_outWidth = 0;
    int m_outHeight = 0;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_work = nullptr;

    std::atomic<bool> m_hasAudio{false};
    std::atomic<bool> m_hasVideo{false};
    std::atomic<int64_t> m_duration{0};
    std::atomic<int> m_videoWidth{0};
    std::atomic<int> m_videoHeight{0};
    std::atomic<int> m_displayWidth{0};
    std::atomic<int> m_displayHeight{0};
    std::atomic<int64_t> m_position{0};
    std::atomic<bool> m_hasTime{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_volume{100};
    std::atomic<int> m_pendingVolume{100};
    std::atomic<int> m_paramLocks{0};
    std::atomic<int64_t> m_timing{0};
    std::atomic<int64_t> m_asyncSeek{0}; // coarseness while the slider is dragged, 0 otherwise
    std::atomic<int64_t> m_lastSeek{-1};

    CallbackSlot<FrameCallback> m_frame;
    CallbackSlot<FrameCallback> m_original;
    HandedOut<Picture> m_pictures;
    HandedOut<SampleBlock> m_blocks;
    PlayerLayers m_layers{this};

    // The player's thread and its task queue.
    std::thread m_thread;
    std::thread::id m_threadId;
    std::mutex m_taskMutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;
    std::atomic<bool> m_closed{false}; // a closed player opens nothing again
    std::unique_ptr<CompositionPlayback> m_composition;
    // The main picture's settings as last built, and what they were built from.
    std::unique_ptr<MainPicture> m_mainPicture;
    std::map<std::string, std::vector<double>> m_mainPictureFrom;
    std::unique_ptr<SoundLook> m_soundLook;
    SoundLook::Settings m_soundLookFrom;
    int m_resamplerFormat = -1; // the sample format the view's resampler was made for

    // Owned by the player's thread.
    SubtitleTrack m_subtitles;
    std::unique_ptr<SoundOutput> m_output;
    bool m_outputTried = false;
    std::vector<int16_t> m_pcm;
    int64_t m_base = 0;         // media time at which the output's first frame plays
    int64_t m_wallStart = 0;    // steady clock (µs) of the run's start, without sound
    int64_t m_runStart = 0;     // nothing before this time is played in the run
    int64_t m_writtenEnd = 0;   // media time after the last sample written
    int64_t m_endTime = 0;
    int64_t m_stallSince = -1;
    int64_t m_lastClock = 0;    // the clock never runs backwards within a run
    int64_t m_lastSoundClock = -1;
    int64_t m_soundAnchor = 0;  // steady clock (µs) when the sound's position last moved
    int64_t m_lastPlayed = -1;
    bool m_eof = false;
    std::deque<QueuedPicture> m_queue;
    AVFrame* m_current = nullptr; // as decoded
    int64_t m_currentTime = -1;
    AVFrame* m_lookahead = nullptr; // the picture after the current one, once a seek found it
    int64_t m_lookaheadTime = 0;
    bool m_cursorValid = false; // the decoder continues right after the current picture
    AVFrame* m_scaled = nullptr;
    SwsContext* m_scaler = nullptr;

    // Levels of the mono mix of what was written, by output frame index.
    std::mutex m_levelMutex;
    std::vector<uint16_t> m_levels;
    int64_t m_levelsWritten = 0;
    std::atomic<int64_t> m_played{0};
    std::atomic<int> m_outputRate{0};
};

} // namespace codrava
