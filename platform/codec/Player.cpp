/*
 * Plays one source in one of three ways. A decode-only player hands out audio frames one per
 * readFrame call. A view player owns a thread that decodes, queues pictures, writes sound to a
 * SoundOutput and hands pictures to the frame callbacks. A player opened on tracks forwards calls
 * to a CompositionPlayback. Control calls from other threads are queued by onPlayerThread and run
 * on the player's thread while the caller waits, so decoder state is touched by one thread. A run
 * is the stretch from startRun to endRun. Its clock follows the samples the output has played, or
 * wall time when there is no sound.
 */
#include "platform/codec/Player.h"

#include "platform/codec/CompositionPlayback.h"
#include "platform/codec/MainPicture.h"
#include "platform/codec/SoundLook.h"
#include "platform/codec/Track.h"

#include "platform/codec/MediaFrame.h"
#include "platform/codec/Picture.h"
#include "platform/codec/SampleBlock.h"
#include "platform/codec/SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// The features value that makes a player decode-only, with no thread and no video.
constexpr int kDecodeOnly = 2;
constexpr size_t kQueueAhead = 4;        // pictures decoded ahead without sound
constexpr size_t kQueueLimit = 24;       // pictures held at most while sound is decoded
constexpr int64_t kMaxWait = 20000;      // µs the thread sleeps at most between steps
constexpr int64_t kEndSlack = 15000;     // sound still queued that counts as heard
constexpr int64_t kStallLimit = 300000;  // an output that stops taking samples has ended
// The level ring holds one level per output sample for this many seconds.
constexpr int kLevelSeconds = 2;

// A steady clock, so changes of the system time do not move playback.
int64_t nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

void freeFrame(AVFrame*& frame) { av_frame_free(&frame); }

// The sample format code of the recorder's numbering for a packed engine format.
int sampleCode(AVSampleFormat format)
{
    switch (format) {
    case AV_SAMPLE_FMT_U8: return 0;
    case AV_SAMPLE_FMT_S16: return 1;
    case AV_SAMPLE_FMT_S32: return 2;
    case AV_SAMPLE_FMT_FLT: return 3;
    case AV_SAMPLE_FMT_DBL: return 4;
    default: return -1;
    }
}

} // namespace

Player::Player(int features)
    : CodecObject(kKind), m_decodeOnly(features == kDecodeOnly), m_decoder(this), m_work(av_frame_alloc())
{
}

Player::~Player()
{
    // The composition is dropped first, so close() only has the file player's own state left to
    // tear down.
    m_composition.reset();
    close();
    av_frame_free(&m_work);
}

// Runs f on the player's thread and returns its result to the caller.
template <class F>
auto Player::onPlayerThread(F f) -> decltype(f())
{
    using R = decltype(f());
    // A direct call when there is no thread or when already on it. Waiting on the queue from the
    // player's own thread would block forever, since nothing else empties it.
    if (!m_thread.joinable() || std::this_thread::get_id() == m_threadId)
        return f();
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    std::future<R> result = task->get_future();
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_tasks.emplace_back([task] { (*task)(); });
    }
    m_wake.notify_one();
    // Blocks until the thread has run the task. threadLoop runs the tasks left at quit as well, so
    // this wait also ends after close().
    return result.get();
}

void Player::setDecodeMode(int, int)
{
    // The decode-only player always decodes every audio frame; the mode is accepted as given.
}

bool Player::open(const Ref<ByteStream>& stream, int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the decoder open is done under m_mutex. A second open, an open after close, or a
        // negative size fails. A size of 0 hands frames at the source's own size.
        if (!stream || m_decoder.isOpen() || m_closed || width < 0 || height < 0 || !m_decoder.open(stream))
            return false;
    }
    describe();
    m_outWidth = width;
    m_outHeight = height;
    if (m_decodeOnly)
        return true;
    m_thread = std::thread([this] { threadLoop(); });
    // The first task, below, is posted only after the thread id is known, so onPlayerThread can
    // tell calls made on the thread itself.
    m_threadId = m_thread.get_id();
    // The first picture is there before the caller asks for it.
    onPlayerThread([this] { seekTo(0, true); });
    // time() reports 0 until playback or a later seek, even though seekTo marked a time as known.
    m_hasTime = false;
    return true;
}

bool Player::openTracks(const Ref<Track>& video, const Ref<Track>& audio)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tracks can only replace a file player that has opened nothing. The composition keeps the
    // frame callback that is current now.
    if (!video || video->type() != Track::Type::Video || (audio && audio->type() != Track::Type::Audio) || m_decodeOnly
        || m_decoder.isOpen() || m_composition || m_closed)
        return false;
    const auto [callback, context] = m_frame.current();
    m_composition = std::make_unique<CompositionPlayback>(this, m_layers, m_volume, video, audio, callback, context);
    m_hasVideo = true;
    m_hasAudio = bool(audio);
    return true;
}

// A handle is either a player's own or a layer handle whose owner is a player. In the second case
// the handle is also returned through layer.
Ref<Player> Player::owning(const void* handle, const void** layer)
{
    *layer = nullptr;
    if (Ref<Player> p = lookup<Player>(handle))
        return p;
    Ref<PlayerLayers::Handle> h = lookup<PlayerLayers::Handle>(handle);
    if (!h)
        return Ref<Player>();
    Ref<CodecObject> owner = h->owner();
    if (!owner || owner->kind() != Kind::Player)
        return Ref<Player>();
    *layer = handle;
    return Ref<Player>::retained(static_cast<Player*>(owner.get()));
}

int64_t Player::duration() const
{
    // Each of these readers asks the composition when there is one, else the values describe()
    // stored.
    return m_composition ? m_composition->duration() : m_duration.load();
}

int Player::videoWidth() const
{
    return m_composition ? m_composition->width() : m_videoWidth.load();
}

int Player::videoHeight() const
{
    return m_composition ? m_composition->height() : m_videoHeight.load();
}

bool Player::isEnd() const
{
    return m_composition ? m_composition->isEnd() : m_ended.load();
}

bool Player::isPlaying() const
{
    return m_composition ? m_composition->isPlaying() : m_playing.load();
}

Ref<ByteStream> Player::sourceStream()
{
    const PlayerLayers::State state = m_layers.applied();
    // A stream stored under this name in the applied main layer wins over the decoder's own, for
    // example for external subtitles.
    auto it = state.main.objects.find("Player_OpenSourceStream");
    if (it != state.main.objects.end() && it->second && it->second->kind() == Kind::Stream)
        return Ref<ByteStream>::retained(static_cast<ByteStream*>(it->second.get()));
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decoder.stream();
}

void Player::describe()
{
    // A decode-only player reports no video even when the file has some, and sizes of 0.
    const bool video = m_decoder.hasVideo() && !m_decodeOnly;
    m_hasAudio = m_decoder.hasAudio();
    m_hasVideo = video;
    m_duration = m_decoder.duration();
    m_videoWidth = video ? m_decoder.videoWidth() : 0;
    m_videoHeight = video ? m_decoder.videoHeight() : 0;
    m_displayWidth = video ? m_decoder.displayWidth() : 0;
    m_displayHeight = video ? m_decoder.displayHeight() : 0;
}

void Player::close()
{
    m_composition.reset();
    // Marking the player closed makes any later open or openTracks fail.
    m_closed = true;
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_taskMutex);
            // Set under the task mutex, so threadLoop sees it at its next check and not in the
            // middle of a task.
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    // The frames, scaler and resampler are freed only after the join, so the thread can no longer
    // be using them.
    std::lock_guard<std::mutex> lock(m_mutex);
    clearQueue();
    freeFrame(m_current);
    freeFrame(m_lookahead);
    freeFrame(m_scaled);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    swr_free(&m_resampler);
    m_output.reset();
    m_playing = false;
}

// ---- Decode-only ----

MediaFrame* Player::readFrame()
{
    // Only a decode-only player with sound gives frames. Each call decodes one audio frame and
    // gives null at the end or on any failure.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_decodeOnly || !m_decoder.hasAudio())
        return nullptr;
    bool video = false;
    int64_t time = 0;
    AVFrame* decoded = av_frame_alloc();
    if (!decoded || m_decoder.next(decoded, video, time, PlayerDecoder::Audio) != PlayerDecoder::Result::Frame) {
        av_frame_free(&decoded);
        return nullptr;
    }
    // Interleaved samples in the decoded format (or float where the recorder has no code for it).
    const AVSampleFormat in = AVSampleFormat(decoded->format);
    // Planar formats become their packed form, as 32-bit float planar becomes 32-bit float. A
    // packed format without a recorder code, such as 64-bit integer, becomes float.
    AVSampleFormat packed = av_get_packed_sample_fmt(in);
    if (sampleCode(packed) < 0)
        packed = AV_SAMPLE_FMT_FLT;
    AVFrame* out = decoded;
    if (packed != in) {
        out = av_frame_alloc();
        if (out) {
            out->format = packed;
            out->sample_rate = decoded->sample_rate;
            av_channel_layout_copy(&out->ch_layout, &decoded->ch_layout);
            // The resampler keeps the same rate and layout on both sides and only interleaves. It
            // is built on the first frame that needs it and reused by later ones.
            if (!m_resampler || swr_is_initialized(m_resampler) == 0) {
                swr_free(&m_resampler);
                swr_alloc_set_opts2(&m_resampler, &decoded->ch_layout, packed, decoded->sample_rate,
                                    &decoded->ch_layout, in, decoded->sample_rate, 0, nullptr);
                if (m_resampler && swr_init(m_resampler) < 0)
                    swr_free(&m_resampler);
            }
            // A failed conversion drops the frame; the decoded input is freed in either case.
            if (!m_resampler || swr_convert_frame(m_resampler, out, decoded) < 0)
                av_frame_free(&out);
        }
        av_frame_free(&decoded);
        if (!out)
            return nullptr;
    }
    // processedSound returns its input when the main sound settings are neutral. Otherwise the
    // frame belongs to the sound settings object, so it is cloned for this frame to own, and its
    // format is then given as float.
    if (AVFrame* looked = processedSound(out); looked != out) {
        av_frame_free(&out);
        out = looked ? av_frame_clone(looked) : nullptr;
        if (!out)
            return nullptr;
        packed = AV_SAMPLE_FMT_FLT;
    }
    auto* frame = new MediaFrame;
    AVFrame* held = out;
    // The frame is freed when the MediaFrame lets go of the shared pointer, so the sample pointer
    // below stays valid for as long as the frame lives.
    frame->keep(std::shared_ptr<AVFrame>(held, [](AVFrame* f) { av_frame_free(&f); }));
    frame->edit([&](MediaFrame::Description& d) {
        d.time = time;
        d.sampleFormat = sampleCode(packed);
        d.sampleRate = held->sample_rate;
        d.channels = held->ch_layout.nb_channels;
        // A layout mask is given only for native channel order; other orders give 0 and only the
        // channel count.
        d.channelLayout = held->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? int64_t(held->ch_layout.u.mask) : 0;
        d.samples = held->data[0];
        d.sampleCount = held->nb_samples;
    });
    CodecObject::publish(frame);
    return frame;
}

// ---- View player: calls ----

bool Player::play()
{
    if (m_composition)
        return m_composition->play();
    if (m_decodeOnly || !m_thread.joinable())
        return false;
    // Calling play while already playing changes nothing; a new run starts at the last position.
    return onPlayerThread([this] {
        if (!m_playing) {
            startRun(m_position.load());
            m_playing = true;
        }
        return true;
    });
}

bool Player::pause()
{
    if (m_composition)
        return m_composition->pause();
    if (m_decodeOnly || !m_thread.joinable())
        return false;
    return onPlayerThread([this] {
        if (m_playing) {
            // The clock at the moment of pausing becomes the position that the next play resumes
            // from.
            m_position = std::max<int64_t>(0, clock());
            endRun();
        }
        return true;
    });
}

void Player::stop()
{
    if (m_composition)
        return m_composition->stop();
    if (m_decodeOnly) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A decode-only stop only rewinds the decoder; it has no thread or run to end.
        m_decoder.seek(0);
        return;
    }
    if (!m_thread.joinable())
        return;
    onPlayerThread([this] {
        if (m_playing)
            endRun();
        seekTo(0, true);
        m_hasTime = false;
    });
}

bool Player::seek(int64_t time)
{
    if (m_composition)
        return m_composition->seek(time);
    if (m_decodeOnly) {
        // The next Player_ReadFrame starts at the packet at or before the time.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_decoder.seek(std::max<int64_t>(time, 0));
    }
    if (!m_thread.joinable())
        return false;
    // Kept so endAsyncSeek can repeat the last target with an exact seek.
    m_lastSeek = time;
    // During an async seek, pictures are coarse: the first one decoded after the key frame is
    // shown.
    const bool exact = m_asyncSeek.load() == 0;
    return onPlayerThread([this, time, exact] {
        const bool playing = m_playing;
        if (playing)
            endRun();
        seekTo(time, exact);
        if (playing) {
            startRun(m_position.load());
            m_playing = true;
        }
        return true;
    });
}

int64_t Player::time() const
{
    if (m_composition)
        return m_composition->time();
    return m_hasTime.load() ? m_position.load() : 0;
}

void Player::setVolume(int percent)
{
    percent = std::clamp(percent, 0, 200);
    // The new volume is always kept as pending, and applied now only when no update holds the
    // parameters.
    m_pendingVolume = percent;
    if (m_paramLocks.load() == 0)
        m_volume = percent;
}

void Player::lockParams(bool on)
{
    if (on) {
        ++m_paramLocks;
        return;
    }
    // Locks nest. Only the last unlock applies the pending volume, and unlocking with no lock held
    // does nothing.
    if (m_paramLocks.load() > 0 && --m_paramLocks == 0)
        m_volume = m_pendingVolume.load();
}

void Player::beginUpdate()
{
    m_layers.begin();
    lockParams(true);
}

void Player::endUpdate()
{
    m_layers.end();
    lockParams(false);
}

bool Player::setSpeed(int speed)
{
    // Only 0 and 100 are accepted, and neither changes how playback runs.
    return speed == 0 || speed == 100;
}

void Player::setTiming(int64_t tick)
{
    // The length of the span that audioBlock reports levels for; 0 or less means 50 ms.
    m_timing = tick;
}

void Player::setFrameCallback(FrameCallback callback, void* context)
{
    // The callback is also kept here, so it survives the composition being closed.
    if (m_composition)
        m_composition->setFrameCallback(callback, context);
    m_frame.set(callback, context);
}

void Player::setOriginalFrameCallback(FrameCallback callback, void* context)
{
    m_original.set(callback, context);
}

void Player::refreshFrame()
{
    if (m_composition)
        return m_composition->refresh();
    if (m_decodeOnly || !m_thread.joinable())
        return;
    onPlayerThread([this] { deliverCurrent(); });
}

bool Player::stepFrame(int direction)
{
    // Only one picture back or forward is allowed. Stepping pauses playback first, and fails
    // without video or before any picture is shown.
    if (m_decodeOnly || !m_thread.joinable() || (direction != 1 && direction != -1))
        return false;
    return onPlayerThread([this, direction] {
        if (m_playing) {
            m_position = std::max<int64_t>(0, clock());
            endRun();
        }
        if (!m_decoder.hasVideo() || m_currentTime < 0)
            return false;
        if (direction < 0) {
            if (m_currentTime <= 0)
                return false;
            // An exact seek to one microsecond before the current picture lands on the picture
            // before it, since seekTo keeps the last picture starting at or before its time.
            seekTo(m_currentTime - 1, true);
            m_position = std::max<int64_t>(0, m_currentTime);
        } else {
            // After a run the decoder is no longer just past the current picture, so it is moved
            // back there first.
            if (!m_cursorValid)
                seekTo(m_currentTime, true);
            AVFrame* next = nullptr;
            int64_t nextTime = 0;
            // The picture that seekTo decoded past the target is the next one, so it is used
            // without decoding again.
            if (m_lookahead) {
                std::swap(next, m_lookahead);
                nextTime = m_lookaheadTime;
            } else {
                next = av_frame_alloc();
                if (!next || !nextPicture(next, nextTime)) {
                    av_frame_free(&next);
                    return false;
                }
            }
            setCurrent(next, nextTime);
            m_cursorValid = true;
            m_position = nextTime;
        }
        m_hasTime = true;
        m_ended = false;
        deliverCurrent();
        return true;
    });
}

void Player::beginAsyncSeek(int64_t coarseness)
{
    // Only whether the value is non-zero matters to seek(); it is clamped to at least 1 so that it
    // stays non-zero.
    m_asyncSeek = std::max<int64_t>(1, coarseness);
}

void Player::endAsyncSeek()
{
    // The exchange makes only the first end of an async seek repeat the last target, and only when
    // a seek was made.
    if (m_asyncSeek.exchange(0) != 0 && m_lastSeek.load() >= 0)
        seek(m_lastSeek.load());
}

bool Player::selectProgram(int program)
{
    if (!m_thread.joinable()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_decoder.selectProgram(program);
    }
    // A new program stops playback and shows its first picture, paused. A new sound output is
    // opened on the next play.
    return onPlayerThread([this, program] {
        if (m_playing)
            endRun();
        if (!m_decoder.selectProgram(program))
            return false;
        describe();
        m_output.reset();
        m_outputTried = false;
        seekTo(0, true);
        m_hasTime = false;
        return true;
    });
}

bool Player::selectAudioStream(int index)
{
    if (!m_thread.joinable()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_decoder.selectAudioStream(index);
    }
    // The position and whether playback runs are kept; on failure the same run resumes.
    return onPlayerThread([this, index] {
        const bool playing = m_playing;
        if (playing) {
            m_position = std::max<int64_t>(0, clock());
            endRun();
        }
        if (!m_decoder.selectAudioStream(index)) {
            if (playing) {
                startRun(m_position.load());
                m_playing = true;
            }
            return false;
        }
        m_output.reset();
        m_outputTried = false;
        // The decoder's position changes with the stream, so the next step forward seeks again.
        m_cursorValid = false;
        if (playing) {
            startRun(m_position.load());
            m_playing = true;
        }
        return true;
    });
}

SampleBlock* Player::audioBlock()
{
    const int rate = m_outputRate.load();
    if (!m_playing.load() || rate <= 0)
        return nullptr;
    const int64_t tick = m_timing.load() > 0 ? m_timing.load() : 50000;
    std::vector<uint16_t> values;
    {
        std::lock_guard<std::mutex> lock(m_levelMutex);
        // Levels are read up to the last sample heard, never past what was written. At a 50 ms
        // tick and 48000 Hz they cover the last 2400 samples, at most one ring's worth.
        const int64_t end = std::min(m_played.load(), m_levelsWritten);
        const int64_t count = std::min<int64_t>(int64_t(m_levels.size()), tick * rate / 1000000);
        const int64_t begin = std::max<int64_t>(0, end - count);
        // The ring index wraps at its size, which startRun sets.
        for (int64_t i = begin; i < end; ++i)
            values.push_back(m_levels[size_t(i % int64_t(m_levels.size()))]);
    }
    if (values.empty())
        return nullptr;
    return m_blocks.add(new SampleBlock(values, 1, rate));
}

bool Player::releaseAudioBlock(const void* handle)
{
    return m_blocks.giveBack(handle);
}

Picture* Player::grabImage(int width, int height, int mode)
{
    // Only modes 0 and 288 are allowed, and a decode-only player has no pictures to give.
    if (m_decodeOnly || (mode != 0 && mode != 288) || width < 0 || height < 0)
        return nullptr;
    Picture* picture = nullptr;
    if (m_composition) {
        picture = m_composition->grab(width, height, mode);
    } else if (m_thread.joinable()) {
        // The picture as the view shows it: main settings, size and subtitles included.
        picture = onPlayerThread([&]() -> Picture* {
            // Gives null before the first picture is shown.
            const AVFrame* shown = m_current ? shownCurrent() : nullptr;
            return shown ? Picture::fromFrame(shown, width, height, mode) : nullptr;
        });
    }
    return picture ? m_pictures.add(picture) : nullptr;
}

bool Player::freeImage(const void* handle)
{
    return m_pictures.giveBack(handle);
}

// ---- View player: the player's thread ----

void Player::threadLoop()
{
    // Tasks come first. When not playing, the loop sleeps until woken; when playing, it takes one
    // step and then sleeps for as long as that step asks.
    std::unique_lock<std::mutex> lock(m_taskMutex);
    while (!m_quit) {
        if (!m_tasks.empty()) {
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The lock is released while a task or step runs, so callers can post new tasks
            // meanwhile.
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (!m_playing) {
            m_wake.wait(lock);
            continue;
        }
        lock.unlock();
        const int64_t wait = playStep();
        lock.lock();
        // A task posted during the step, or a quit, skips the sleep.
        if (wait > 0 && m_tasks.empty() && !m_quit)
            m_wake.wait_for(lock, std::chrono::microseconds(wait));
    }
    // Tasks posted while closing still get their answer.
    while (!m_tasks.empty()) {
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

void Player::openOutput()
{
    // A sound output is tried once per audio stream; a failed open leaves the player playing
    // without sound.
    if (m_outputTried || !m_decoder.hasAudio())
        return;
    m_outputTried = true;
    AVCodecContext* a = m_decoder.audioContext();
    // Mono stays mono; any other count, 6 channels for example, is played as stereo.
    const int channels = a->ch_layout.nb_channels == 1 ? 1 : 2;
    m_output = SoundOutput::open(a->sample_rate, channels);
}

void Player::startRun(int64_t position)
{
    openOutput();
    // A run starts clean: queued pictures, the lookahead and the resampler are dropped, and the
    // output's queued sound is flushed before the decoder moves.
    clearQueue();
    freeFrame(m_lookahead);
    swr_free(&m_resampler);
    if (m_output)
        m_output->flush();
    m_decoder.seek(position);
    if (m_soundLook)
        m_soundLook->reset();
    m_cursorValid = false;
    m_eof = false;
    // m_base anchors the clock: played samples and wall time both count from position.
    m_base = position;
    m_runStart = position;
    m_writtenEnd = position;
    m_wallStart = nowMicroseconds();
    m_stallSince = -1;
    m_lastPlayed = -1;
    m_lastClock = position;
    m_lastSoundClock = -1;
    m_soundAnchor = m_wallStart;
    m_endTime = 0;
    m_ended = false;
    {
        std::lock_guard<std::mutex> lock(m_levelMutex);
        // Two seconds of levels at the output's rate, 96000 entries at 48 kHz, or a single entry
        // without sound.
        m_levels.assign(size_t(std::max(1, m_output ? m_output->rate() * kLevelSeconds : 1)), 0);
        m_levelsWritten = 0;
    }
    m_played = 0;
    m_outputRate = m_output ? m_output->rate() : 0;
}

void Player::endRun()
{
    m_playing = false;
    if (m_output)
        m_output->flush(); // what is queued and not heard is dropped at once
    clearQueue();
    m_cursorValid = false;
    m_played = 0;
}

// Gives the run's current time in microseconds, never less than before.
int64_t Player::clock()
{
    const int64_t wall = nowMicroseconds();
    int64_t now = m_base + (wall - m_wallStart);
    if (m_output) {
        const int64_t played = m_output->playedFrames();
        m_played = played;
        // For example, base 10 s with 48000 frames played at 48 kHz gives 11 s.
        const int64_t sound = m_base + played * 1000000 / m_output->rate();
        // A new played count re-anchors the wall time that extrapolation starts from.
        if (sound != m_lastSoundClock) {
            m_lastSoundClock = sound;
            m_soundAnchor = wall;
            now = sound;
        } else if (sound >= m_writtenEnd - kEndSlack) {
            now = sound + (wall - m_soundAnchor); // the sound ran dry: time goes on without it
        } else {
            // When the count has not moved but sound is still queued, time holds, so pictures wait
            // for the sound.
            now = sound;
        }
    }
    // The clock never goes back, even when sound time falls behind earlier wall extrapolation.
    m_lastClock = std::max(m_lastClock, now);
    return m_lastClock;
}

void Player::clearQueue()
{
    for (QueuedPicture& q : m_queue)
        av_frame_free(&q.frame);
    m_queue.clear();
}

// One step of playback. The value returned is how many microseconds to sleep, and 0 means step
// again at once. Until the end of the file, each step decodes one frame: a picture is queued, or
// sound is written.
int64_t Player::playStep()
{
    const int64_t now = clock();
    const int64_t end = m_endTime > 0 ? m_endTime : m_duration.load();
    // The position shown stays within 0 and the known end.
    m_position = std::clamp<int64_t>(now, 0, std::max<int64_t>(end, 0));
    m_hasTime = true;
    presentDue(now);
    const bool sound = m_output != nullptr;
    if (!m_eof) {
        // While there is sound to write, its blocking writes pace the thread.
        const bool soundPaces = sound && !m_decoder.audioDone();
        // Without sound to wait on, decoding stops after 4 queued pictures, and the thread sleeps
        // until the first is due, between 1 and 20 ms.
        if (!soundPaces && m_queue.size() >= kQueueAhead)
            return std::clamp<int64_t>(m_queue.front().time - now, 1000, kMaxWait);
        if (soundPaces && m_queue.size() >= kQueueLimit) {
            // Pictures far ahead of the sound: the oldest gives way rather than the sound.
            av_frame_free(&m_queue.front().frame);
            m_queue.pop_front();
        }
        bool video = false;
        int64_t time = 0;
        const PlayerDecoder::Result r = m_decoder.next(m_work, video, time);
        if (r != PlayerDecoder::Result::Frame) {
            // Any result but a frame counts as the end of decoding for this run.
            m_eof = true;
            return 0;
        }
        if (video) {
            const int64_t frameEnd = time + m_decoder.frameDuration();
            m_endTime = std::max(m_endTime, frameEnd);
            // After a seek the decoder starts at an earlier key frame; pictures that end before
            // the run's start are dropped.
            if (frameEnd <= m_runStart) {
                av_frame_unref(m_work);
                return 0;
            }
            AVFrame* picture = av_frame_alloc();
            av_frame_move_ref(picture, m_work);
            m_queue.push_back({picture, time});
        } else {
            writeAudio(m_work, time);
            av_frame_unref(m_work);
        }
        return 0;
    }
    // After the end of decoding, pictures still queued are shown on time.
    if (!m_queue.empty())
        return std::clamp<int64_t>(m_queue.front().time - now, 1000, kMaxWait);
    // If the played count stays the same for over 300 ms, the rest of the written sound is taken
    // as heard.
    if (sound && m_writtenEnd - now > kEndSlack) {
        // Sound still queued; an output that stopped taking it has ended all the same.
        if (m_lastPlayed != m_played.load()) {
            m_lastPlayed = m_played.load();
            m_stallSince = nowMicroseconds();
        } else if (nowMicroseconds() - m_stallSince > kStallLimit) {
            m_writtenEnd = now;
        }
        return 10000;
    }
    // Without sound, the run lasts until the last picture's end.
    if (!sound && now < m_endTime)
        return std::clamp<int64_t>(m_endTime - now, 1000, kMaxWait);
    // The end: paused there until a stop or a seek.
    m_endTime = std::max({m_endTime, m_writtenEnd, int64_t(0)});
    m_position = m_endTime > 0 ? m_endTime : m_duration.load();
    m_playing = false;
    m_ended = true;
    if (m_output)
        m_output->flush();
    m_played = 0;
    return 0;
}

void Player::presentDue(int64_t now)
{
    bool shown = false;
    // Every picture due is taken, but only the last one taken reaches the callbacks.
    while (!m_queue.empty() && m_queue.front().time <= now) {
        // Of several late pictures only the newest is shown.
        QueuedPicture q = m_queue.front();
        m_queue.pop_front();
        setCurrent(q.frame, q.time);
        shown = true;
    }
    if (shown)
        deliverCurrent();
}

void Player::writeAudio(AVFrame* frame, int64_t time)
{
    if (!m_output || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return;
    // The frame's length in microseconds: 1024 samples at 48000 Hz give 21333.
    const int64_t length = int64_t(frame->nb_samples) * 1000000 / frame->sample_rate;
    m_endTime = std::max(m_endTime, time + length);
    if (time + length <= m_runStart)
        return;
    frame = processedSound(frame);
    if (!frame)
        return;
    // Only the sample format is compared; the resampler is rebuilt when it changes.
    if (frame->format != m_resamplerFormat)
        swr_free(&m_resampler); // the settings came or went: the samples come in another format
    const int channels = m_output->channels();
    if (!m_resampler) {
        m_resamplerFormat = frame->format;
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels);
        AVChannelLayout in{};
        av_channel_layout_copy(&in, &frame->ch_layout);
        // A layout of unknown order gets the default layout for its channel count, so the
        // resampler can mix it.
        if (in.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, in.nb_channels);
        // Output is interleaved 16-bit at the output's rate and channel count, the form m_pcm
        // holds.
        swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, m_output->rate(), &in,
                            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (!m_resampler || swr_init(m_resampler) < 0) {
            swr_free(&m_resampler);
            return;
        }
    }
    // An upper bound on the frames this input can produce, resampler delay included.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (capacity <= 0)
        return;
    m_pcm.resize(size_t(capacity) * size_t(channels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_pcm.data())};
    int frames = swr_convert(m_resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                             frame->nb_samples);
    if (frames <= 0)
        return;
    int16_t* samples = m_pcm.data();
    // Nothing before the run's start is heard: a seek lands on its exact sample.
    if (time < m_runStart) {
        // 20 ms before the run's start at 48000 Hz skips 960 frames, never more than were
        // converted.
        const int skip = int(std::min<int64_t>(frames, (m_runStart - time) * m_output->rate() / 1000000));
        samples += size_t(skip) * size_t(channels);
        frames -= skip;
        time = m_runStart;
    }
    if (frames <= 0)
        return;
    const int volume = m_volume.load();
    if (volume != 100) {
        // At 150 percent, 20000 becomes 30000, and 30000 clamps to 32767.
        for (int i = 0; i < frames * channels; ++i)
            samples[i] = int16_t(std::clamp<int>(int(std::lround(samples[i] * volume / 100.0)), -32768, 32767));
    }
    {
        std::lock_guard<std::mutex> lock(m_levelMutex);
        const size_t n = m_levels.size();
        for (int i = 0; i < frames; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += samples[i * channels + c];
            // Full scale reads as 65535, as in every level block.
            m_levels[size_t((m_levelsWritten + i) % int64_t(n))] =
                uint16_t(std::min(65535, 2 * std::abs(sum / channels)));
        }
        m_levelsWritten += frames;
    }
    // Written in pieces, so that pictures due meanwhile are shown on time.
    const int piece = std::max(1, m_output->rate() / 100);
    // At 48 kHz a piece is 480 frames, 10 ms. The clock is read after each blocking write.
    for (int done = 0; done < frames; done += piece) {
        const int n = std::min(piece, frames - done);
        m_output->write(samples + size_t(done) * size_t(channels), n);
        const int64_t now = clock();
        presentDue(now);
        m_position = std::max<int64_t>(0, now);
    }
    // The end of what was written, from every frame this run wrote; levels count the same frames.
    m_writtenEnd = m_base + (m_levelsWritten * 1000000) / m_output->rate();
}

// Decodes until a picture, freeing sound frames on the way; false at the end or on a decoding
// failure.
bool Player::nextPicture(AVFrame* into, int64_t& time)
{
    bool video = false;
    while (true) {
        const PlayerDecoder::Result r = m_decoder.next(into, video, time, PlayerDecoder::Video);
        if (r != PlayerDecoder::Result::Frame)
            return false;
        if (video)
            return true;
        av_frame_unref(into);
    }
}

void Player::seekTo(int64_t time, bool exact)
{
    clearQueue();
    freeFrame(m_lookahead);
    m_eof = false;
    const int64_t duration = m_duration.load();
    // The target is clamped to between 0 and the duration when the duration is known.
    time = std::max<int64_t>(0, duration > 0 ? std::min(time, duration) : time);
    m_ended = false;
    m_hasTime = true;
    m_position = time;
    m_decoder.seek(time);
    m_cursorValid = false;
    if (!m_decoder.hasVideo())
        return;
    // The picture on screen at `time`: the last one starting at or before it.
    AVFrame* chosen = nullptr;
    int64_t chosenTime = 0;
    AVFrame* frame = av_frame_alloc();
    int64_t t = 0;
    while (frame && nextPicture(frame, t)) {
        if (chosen && t > time) {
            m_lookahead = frame;
            m_lookaheadTime = t;
            frame = nullptr;
            break;
        }
        freeFrame(chosen);
        chosen = frame;
        chosenTime = t;
        frame = av_frame_alloc();
        // A coarse seek keeps the first picture decoded and no lookahead.
        if (!exact)
            break; // coarse: the first picture after the key frame does
    }
    av_frame_free(&frame);
    if (chosen) {
        setCurrent(chosen, chosenTime);
        m_cursorValid = true;
    }
}

void Player::setCurrent(AVFrame* frame, int64_t time)
{
    // Takes ownership of the frame and frees the one it replaces.
    freeFrame(m_current);
    m_current = frame;
    m_currentTime = time;
}

void Player::selectSubtitles()
{
    // The main file's subtitles: an embedded stream, or a file when external ones are chosen.
    const PlayerLayers::Values sub = m_layers.appliedSubtitle();
    auto number = [&](const char* name, double fallback) {
        auto it = sub.numbers.find(name);
        return it != sub.numbers.end() && !it->second.empty() ? it->second.front() : fallback;
    };
    const SubtitleTrack::Choice choice =
        SubtitleTrack::choiceOf(sub.numbers, sub.texts, "PlayerSubtitle_", number("PlayerSubtitle_SetExternal", 0) != 0,
                                int(number("PlayerSubtitle_SelectStream", -1)), 100);
    // The stream is asked for only when the subtitle choice needs it.
    m_subtitles.select(choice, [this] { return sourceStream(); }, std::string(), this);
}

// Gives a YUV420P frame at w x h: the input itself when it already is one, else the reused
// m_scaled buffer, which the next call overwrites.
const AVFrame* Player::planar(const AVFrame* from, int w, int h)
{
    if (w == from->width && h == from->height && from->format == AV_PIX_FMT_YUV420P)
        return from;
    // The buffer is kept while the size stays the same and replaced when it changes.
    if (!m_scaled || m_scaled->width != w || m_scaled->height != h) {
        freeFrame(m_scaled);
        m_scaled = av_frame_alloc();
        m_scaled->format = AV_PIX_FMT_YUV420P;
        m_scaled->width = w;
        m_scaled->height = h;
        if (av_frame_get_buffer(m_scaled, 32) < 0) {
            freeFrame(m_scaled);
            return nullptr;
        }
    }
    m_scaler = sws_getCachedContext(m_scaler, from->width, from->height, AVPixelFormat(from->format), w, h,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // A null result leaves the caller with no frame to show.
    if (!m_scaler)
        return nullptr;
    sws_scale(m_scaler, from->data, from->linesize, 0, from->height, m_scaled->data, m_scaled->linesize);
    return m_scaled;
}

const AVFrame* Player::shownCurrent()
{
    selectSubtitles();
    AVFrame* processed = processedCurrent();
    const AVFrame* from = processed ? processed : m_current;
    // Either side at 0 or less hands pictures at the frame's own size.
    const bool own = m_outWidth <= 0 || m_outHeight <= 0;
    const AVFrame* shown = planar(from, own ? from->width : m_outWidth, own ? from->height : m_outHeight);
    // Subtitles are drawn on the scaled picture at the current picture's time; drawOn gives null
    // when nothing is drawn.
    if (shown && m_subtitles.active())
        if (const AVFrame* drawn = m_subtitles.drawOn(shown, m_currentTime))
            shown = drawn;
    return shown;
}

void Player::deliverCurrent()
{
    // Held to the end, so a host replacing a callback waits for its last picture.
    const auto call = m_frame.enter();
    const auto originalCall = m_original.enter();
    const FrameCallback callback = call.function(), original = originalCall.function();
    void* const context = call.context();
    void* const originalContext = originalCall.context();
    // Nothing is handed before the first picture or when no callback is set.
    if (!m_current || (!callback && !original))
        return;
    // The MediaFrame points at the source's planes without copying them, and is released once the
    // callback returns.
    auto hand = [&](FrameCallback cb, void* ctx, const AVFrame* src) {
        if (!src)
            return;
        auto* frame = new MediaFrame;
        frame->edit([&](MediaFrame::Description& d) {
            d.time = m_currentTime;
            d.width = src->width;
            d.height = src->height;
            d.pixelFormat = 0;
            for (int i = 0; i < 3; ++i) {
                d.planes[i] = src->data[i];
                d.lineSizes[i] = src->linesize[i];
            }
        });
        CodecObject::publish(frame);
        cb(ctx, const_cast<void*>(frame->handle()));
        frame->release();
    };
    // The main settings and subtitles show in the processed view only, never in the original.
    if (original)
        hand(original, originalContext, planar(m_current, m_current->width, m_current->height));
    if (callback)
        hand(callback, context, shownCurrent());
}

// Builds the sound settings from the applied main values. The equaliser vector holds n frequencies
// then n gains: [100, 1000, 3, -2] gives bands (100 Hz, 3 dB) and (1000 Hz, -2 dB).
AVFrame* Player::processedSound(AVFrame* frame)
{
    const std::map<std::string, std::vector<double>> main = m_layers.appliedMain();
    auto numbers = [&](const char* name) -> const std::vector<double>* {
        const auto it = main.find(name);
        return it != main.end() ? &it->second : nullptr;
    };
    SoundLook::Settings look;
    if (const auto* eq = numbers("PlayerMain_SetEqualizer")) {
        const size_t n = eq->size() / 2;
        for (size_t i = 0; i < n; ++i)
            look.bands.emplace_back((*eq)[i], (*eq)[n + i]);
    }
    if (const auto* d = numbers("PlayerMain_SetDenoise"); d && d->size() >= 2) {
        look.denoise = (*d)[0] != 0;
        look.denoiseLevel = int((*d)[1]);
    }
    if (const auto* v = numbers("PlayerMain_SetVocal"); v && !v->empty())
        look.vocalMode = int((*v)[0]);
    if (const auto* r = numbers("PlayerMain_SetRate"); r && !r->empty())
        look.rate = int((*r)[0]);
    // Neutral settings drop the sound settings object, so no filter state carries over to later
    // settings.
    if (look.neutral()) {
        m_soundLook.reset();
        return frame;
    }
    // The object is rebuilt only when the settings differ, so its state runs on from frame to
    // frame.
    if (!m_soundLook || m_soundLookFrom != look) {
        m_soundLook = std::make_unique<SoundLook>(look);
        m_soundLookFrom = look;
    }
    return m_soundLook->apply(frame);
}

AVFrame* Player::processedCurrent()
{
    std::map<std::string, std::vector<double>> main = m_layers.appliedMain();
    // MainPicture is rebuilt only when the applied main values differ from those it was built
    // from.
    if (!m_mainPicture || main != m_mainPictureFrom) {
        OutputParams::Settings s;
        auto number = [&](const char* name, size_t i, double fallback) {
            const auto it = main.find(name);
            return it != main.end() && it->second.size() > i ? it->second[i] : fallback;
        };
        for (int slot = 0; slot < 2; ++slot) {
            const char* name = slot == 0 ? "PlayerMain_SetCropRect" : "PlayerMain_SetCropRect@1";
            for (int i = 0; i < 4; ++i)
                s.crop[slot][i] = number(name, size_t(i), i < 2 ? 0.0 : 1.0);
        }
        s.cropWidth = int(number("PlayerMain_SetCropSize", 0, 0));
        s.cropHeight = int(number("PlayerMain_SetCropSize", 1, 0));
        s.flip = int(number("PlayerMain_SetFlip", 0, 0));
        s.rotation = int(number("PlayerMain_SetRotation", 0, 0));
        s.brightness = int(number("PlayerMain_SetBrightness", 0, 0));
        s.saturation = int(number("PlayerMain_SetSaturation", 0, 100));
        s.contrast = int(number("PlayerMain_SetContrast", 0, 100));
        s.hue = int(number("PlayerMain_SetHue", 0, 0));
        s.aspectMode = int(number("PlayerMain_SetAspectMode", 0, 0));
        // Going through int64_t keeps colours above the int range, such as the opaque black
        // default.
        s.aspectValue = uint32_t(int64_t(number("PlayerMain_SetAspectMode", 1, double(0xFF000000))));
        // Bars keep the picture's aspect within the size the frames are handed at.
        s.width = m_outWidth;
        s.height = m_outHeight;
        m_mainPicture = std::make_unique<MainPicture>(s);
        m_mainPictureFrom = std::move(main);
    }
    const bool unchanged = m_mainPicture->leavesUnchanged(m_current->width, m_current->height, AVPixelFormat(m_current->format));
    // Null means the main settings leave this picture as it is; callers then use m_current.
    return unchanged ? nullptr : m_mainPicture->apply(m_current);
}

} // namespace codrava
