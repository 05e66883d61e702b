/*
 * Runs one conversion at a time from a file, a byte stream or system-fed tracks into an output, on
 * a worker thread. An open builds one source (InputMedia, CompositionSource or TrackSource)
 * together with the output and its encoders or packet copies, and moves the state from Idle to
 * Opened. start() writes the header and launches run(), which pumps frames or packets through the
 * look, the subtitles and the output until the source ends, fails or is stopped. m_mutex guards
 * the state that pollers read, and m_cv wakes both a paused pump and any stopper waiting for the
 * run to end. m_joinMutex serialises joining the worker, and m_position holds the furthest written
 * end as progress.
 */
#include "platform/codec/Converter.h"

#include "platform/codec/ClipLook.h"
#include "platform/codec/CompositionSource.h"
#include "platform/codec/ConverterGate.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/InputMedia.h"
#include "platform/codec/SubtitleStream.h"
#include "platform/codec/SubtitleTrack.h"
#include "platform/codec/OutputMedia.h"
#include "platform/codec/StreamIo.h"
#include "platform/codec/TrackSource.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

namespace {
// Error text handed to failureOr when an open fails.
const char kConverterOpenFailed[] = "the source or the output cannot be opened";
}

// With copy set, packets are passed through without decoding: there is no look, no subtitle
// choice, and openTracks refuses to open.
Converter::Converter(bool copy) : CodecObject(kKind), m_copy(copy) {}

Converter::~Converter()
{
    // Off the worker, close() waits for any run to end. The thread object can still be joinable
    // here, and destroying a joinable std::thread calls std::terminate, hence the detach below.
    close();
    // The worker holds a reference while it runs: the last one goes here only once
    // its run is over, and then possibly on the worker itself.
    if (m_worker.joinable())
        m_worker.detach();
}

// Returns everything an open builds to the Idle state, so that a failed open leaves no partial
// output behind. The range from setTimeRange is kept.
void Converter::discard()
{
    m_output.reset();
    m_input.reset();
    m_subtitles.reset();
    m_subtitleStream.reset();
    m_look.reset();
    // 100 is the neutral speed: durations are scaled by 100 / m_progressSpeed, so 10,000,000 at
    // speed 200 reports 5,000,000.
    m_progressSpeed = 100;
    m_packets = false;
    m_tracks.reset();
    m_composition.reset();
    m_state = State::Idle;
    m_paused = m_finished = m_stopped = false;
    m_error.clear();
    m_stopRequested = false;
    m_position = 0;
    // Undoes the setLibraryInterruptible(false) that start() sets for a run.
    setLibraryInterruptible(true);
}

bool Converter::openOutput(const Target& target)
{
    // Replaces any earlier output; codeCutSound relies on this to reopen the same target.
    m_output = std::make_unique<OutputMedia>(this);
    return m_output->create(target.path, target.stream, target.muxer);
}

// The steps go in order: check that no item reads the target, prepare the input, open the output,
// build the look, then add copies or encoders and check the header. The input is adopted only on
// success; on failure the caller's discard() drops the output.
bool Converter::openInput(std::unique_ptr<InputMedia> input, const Target& target, const OutputParams& params)
{
    const OutputParams::Settings s = params.settings();
    // A codec of -1 means that kind of stream is not wanted.
    const bool wantAudio = s.audioCodec != -1;
    const bool wantVideo = s.videoCodec != -1;
    // Writing where an item is read would destroy it.
    if (!m_copy && !target.path.empty() && ClipLook::itemsRead(params, target.path))
        return false;
    if (!input->prepare(s, wantAudio, wantVideo, m_copy) || !openOutput(target))
        return false;
    // Only copy mode moves packets; codeCutSound can later switch back to decoding.
    m_packets = m_copy;
    m_settings = s;
    m_targetPath = target.path;
    m_targetStream = target.stream;
    // Copied into an owned string so that codeCutSound can rebuild the Target later without the
    // caller's pointer.
    m_muxer = target.muxer ? std::optional<std::string>(target.muxer) : std::nullopt;
    SourceFormat format = input->format();
    if (!m_copy) {
        m_look = std::make_unique<ClipLook>(this, params, s, format, wantAudio, wantVideo);
        // The look receives the callback pair stored so far.
        m_look->setLayerFrameCallback(m_layerCallback, m_layerContext);
        m_progressSpeed = m_look->progressSpeed();
        // A source without sound takes it from its sound items.
        format = m_look->outputFormat();
    }
    // Copy mode adds the input's streams as copies; otherwise encoders are made for the format,
    // which the look may have changed.
    const bool ok = m_packets ? m_output->addCopies(input->copyStreams(), s) : m_output->addEncoders(s, format);
    if (!ok || !m_output->headerAccepted())
        return false;
    m_input = std::move(input);
    return true;
}

// Used when a copied range cuts into sound that can be coded. The input switches to decoding its
// sound, and the output is reopened at the same target with encoders. The settings are passed as a
// copy that decodeCopiedSound may change.
bool Converter::codeCutSound()
{
    OutputParams::Settings coded = m_settings;
    m_packets = false;
    return m_input->decodeCopiedSound(coded)
        && openOutput(Target{m_targetPath, m_targetStream, m_muxer ? m_muxer->c_str() : nullptr})
        && m_output->addEncoders(coded, m_input->format()) && m_output->headerAccepted();
}

// Burn-in draws a SubtitleTrack onto the pictures and needs a video source. Otherwise a
// SubtitleStream is carried as its own output stream. If neither becomes active, the conversion
// goes on without subtitles and the open does not fail.
void Converter::chooseSubtitles(const OutputParams& params, const std::string& path, const Ref<ByteStream>& stream)
{
    if (m_copy || !m_input)
        return;
    const OutputParams::Stored stored = params.stored();
    // Gives the first stored number under name, or fallback when the name is absent or has no
    // values.
    auto number = [&](const char* name, double fallback) {
        auto it = stored.numbers.find(name);
        return it != stored.numbers.end() && !it->second.empty() ? it->second.front() : fallback;
    };
    auto file = stored.texts.find("ParamSubtitle_SetFile");
    const bool external = file != stored.texts.end() && !file->second.empty();
    const SubtitleTrack::Choice choice = SubtitleTrack::choiceOf(stored.numbers, stored.texts, "ParamSubtitle_", external,
                                                                 params.settings().subtitleStream, 255);
    if (choice.empty())
        return;
    // Burn-in is chosen only when the stored value is exactly 1.
    if (number("ParamSubtitle_SetBurnIn", 0) == 1) {
        if (!m_input->format().hasVideo)
            return;
        auto subtitles = std::make_unique<SubtitleTrack>();
        subtitles->select(choice, [&] { return stream; }, path, this);
        if (subtitles->active())
            m_subtitles = std::move(subtitles);
        return;
    }
    auto carried = std::make_unique<SubtitleStream>();
    if (carried->prepare(choice, stream, path, *m_output, int(number("ParamSubtitle_SetCodec", 0)), this))
        m_subtitleStream = std::move(carried);
}

// Refused while a run is going on. discard() and clearFailure() come first, so that a failed open
// reports only its own error.
bool Converter::openFile(const std::string& source, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running)
        return false;
    discard();
    clearFailure();
    // Writing over the source would destroy it before it is read.
    if (!target.path.empty() && ByteStream::sameFile(source, target.path)) {
        m_error = "the output would overwrite the source";
        return false;
    }
    auto input = std::make_unique<InputMedia>(this);
    if (!input->openFile(source) || !openInput(std::move(input), target, params)) {
        discard();
        m_error = failureOr(kConverterOpenFailed);
        return false;
    }
    // A file source gives the subtitle reader its path and no stream.
    chooseSubtitles(params, source, Ref<ByteStream>());
    m_state = State::Opened;
    return true;
}

bool Converter::openStream(const Ref<ByteStream>& source, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running)
        return false;
    discard();
    clearFailure();
    if (!target.path.empty() && source->readsFile(target.path)) {
        m_error = "the output would overwrite the source";
        return false;
    }
    auto input = std::make_unique<InputMedia>(this);
    if (!input->openStream(source) || !openInput(std::move(input), target, params)) {
        discard();
        m_error = failureOr(kConverterOpenFailed);
        return false;
    }
    // A stream source gives the stream and an empty path.
    chooseSubtitles(params, std::string(), source);
    m_state = State::Opened;
    return true;
}

// Not available in copy mode, and at least one track is needed. A video track becomes the canvas
// of a CompositionSource; sound alone goes through a TrackSource.
bool Converter::openTracks(const Ref<Track>& video, const Ref<Track>& audio, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running || m_copy || (!video && !audio))
        return false;
    discard();
    clearFailure();
    const OutputParams::Settings s = params.settings();
    if (video) {
        // Moving pictures from tracks are a composition's canvas.
        auto composition = std::make_unique<CompositionSource>(this, video, audio, params, s);
        composition->setLayerFrameCallback(m_layerCallback, m_layerContext);
        if (!composition->valid() || (!target.path.empty() && composition->reads(target.path)) || !openOutput(target) || !m_output->addEncoders(s, composition->format())
            || !m_output->headerAccepted()) {
            discard();
            m_error = failureOr(kConverterOpenFailed);
            return false;
        }
        m_composition = std::move(composition);
        m_state = State::Opened;
        return true;
    }
    // The predicate lets the source stop waiting for pushed data once a stop is requested.
    auto source = std::make_unique<TrackSource>(video, audio, [this] { return cancelled(); });
    if (!source->valid() || !openOutput(target) || !m_output->addEncoders(s, source->format())
        || !m_output->headerAccepted()) {
        discard();
        m_error = failureOr(kConverterOpenFailed);
        return false;
    }
    m_tracks = std::move(source);
    m_state = State::Opened;
    return true;
}

// During a run the composition, which the worker is using, keeps its callback; the stored pair
// applies to the next open.
void Converter::setLayerFrameCallback(LayerFrameCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layerCallback = callback;
    m_layerContext = context;
    if (m_composition && m_state != State::Running)
        m_composition->setLayerFrameCallback(callback, context);
}

void Converter::setTimeRange(int64_t start, int64_t duration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative values clamp to 0.
    m_start = start > 0 ? start : 0;
    m_length = duration > 0 ? duration : 0;
}

int64_t Converter::duration()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The input's range length is scaled by speed, for example 10,000,000 at speed 200 gives
    // 5,000,000.
    if (m_input)
        return m_input->durationOf(m_start, m_length) * 100 / m_progressSpeed;
    if (m_composition)
        return m_composition->duration();
    return m_tracks ? m_tracks->duration() : 0;
}

// The first block only resumes a paused run. The second block takes m_joinMutex and then m_mutex,
// and checks the state again because the lock was dropped in between.
bool Converter::start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Running) {
            // Continue after a pause.
            if (m_stopRequested)
                return false;
            m_paused = false;
            m_cv.notify_all();
            return true;
        }
        if (m_state != State::Opened)
            return false;
    }
    std::lock_guard<std::mutex> join(m_joinMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::Opened)
        return false;
    if (m_worker.joinable())
        m_worker.join(); // the run of an earlier open, already over
    if (m_input)
        m_input->setRange(m_start, m_length);
    clearFailure();
    // A copy whose range cuts into codable sound recodes that sound. A failure here ends the
    // conversion for good, just as a header failure does.
    if (m_packets && m_input && m_input->codableSound() && m_input->cutsInto(m_start, m_length) && !codeCutSound()) {
        m_error = failureOr("the sound cannot be coded again");
        m_output.reset();
        m_state = State::Ended;
        m_stopped = m_finished = true;
        return false;
    }
    if (!m_output->writeHeader()) {
        m_error = failureOr("the output cannot be written");
        // Final like any other failure after the open, so that pollers see an end.
        m_output.reset();
        m_state = State::Ended;
        m_stopped = m_finished = true;
        return false;
    }
    m_state = State::Running;
    // Kept off for the run; discard() turns it back on.
    setLibraryInterruptible(false);
    // The extra reference keeps the object alive for the whole run; release() on the worker may
    // drop the last one.
    retain();
    m_worker = std::thread([this] {
        run();
        release();
    });
    // Recorded so that calls made from inside the run can be told apart (see stop).
    m_workerId = m_worker.get_id();
    return true;
}

bool Converter::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::Running || m_stopRequested)
        return false;
    // Only sets the flag: the pump blocks at the top of its next loop, in waitWhilePaused.
    m_paused = true;
    return true;
}

bool Converter::cancelled()
{
    // Also true when StreamIo reports an abort for this object, so blocked I/O ends the run just
    // as stop() does.
    return m_stopRequested || StreamIo::aborted(this);
}

void Converter::setInterrupted(bool on)
{
    CodecObject::setInterrupted(on);
    std::lock_guard<std::mutex> lock(m_mutex);
    // After the base records the change, every wait that tests cancelled() is woken to test it
    // again.
    wakeWaits();
}

// Callers hold m_mutex. This wakes the paused pump, a track source waiting for data, and a
// conversion waiting for a place at the gate.
void Converter::wakeWaits()
{
    m_cv.notify_all();
    if (m_tracks)
        m_tracks->wake();
    ConverterGate::instance().wake();
}

void Converter::joinWorker()
{
    // Serialised so that two callers never join the same thread; join on a thread that is not
    // joinable throws.
    std::lock_guard<std::mutex> join(m_joinMutex);
    if (m_worker.joinable())
        m_worker.join();
}

// While running, this requests the stop, unpauses and wakes the waits, then waits for the run to
// end and joins the worker. An opened conversion that never started just ends. In any other state
// it only joins an old worker.
void Converter::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state == State::Running) {
        m_stopRequested = true;
        m_paused = false;
        wakeWaits();
    } else if (m_state == State::Opened) {
        // Opened and never started: the output is closed as it is.
        m_output.reset();
        m_state = State::Ended;
        m_stopped = m_finished = true;
    }
    if (onWorker())
        return; // asked from within the run, which ends once the caller returns to it
    // Woken by run(), which sets Ended while holding the lock.
    m_cv.wait(lock, [this] { return m_state != State::Running; });
    lock.unlock();
    joinWorker();
}

void Converter::close()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The run's objects stay until it is over; subtitles and the look are freed only by the next
    // discard().
    if (m_state == State::Running)
        return; // asked from within the run: what it works on goes once it is over
    m_output.reset();
    m_input.reset();
    m_tracks.reset();
    m_composition.reset();
}

bool Converter::isRunning()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Running;
}

bool Converter::isPaused()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Running && m_paused;
}

std::string Converter::error()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool Converter::isFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

bool Converter::isStopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

void Converter::advance(int64_t time)
{
    // Raises m_position to time and never lowers it. On failure compare_exchange_weak reloads
    // current, and the loop stops once time is no longer greater.
    int64_t current = m_position.load();
    while (time > current && !m_position.compare_exchange_weak(current, time)) {
    }
}

bool Converter::waitWhilePaused()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns false whenever the conversion has been cancelled, paused or not.
    m_cv.wait(lock, [this] { return !m_paused || cancelled(); });
    return !cancelled();
}

bool Converter::pump()
{
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = frame && packet;
    // The input comes first, then the composition, then the tracks; an open sets only one of them.
    FrameSource* source = m_input ? static_cast<FrameSource*>(m_input.get())
                        : m_composition ? static_cast<FrameSource*>(m_composition.get())
                                        : m_tracks.get();
    // Copied packets are moved back by the range start plus the container's start_time, so the
    // copied range begins near zero.
    const int64_t shift = m_input && m_packets
        ? -(m_start + (m_input->context()->start_time != AV_NOPTS_VALUE ? m_input->context()->start_time : 0))
        : 0;
    const AVRational frameRate = source->format().frameRate;
    // Microseconds per picture: at 30000/1001 fps, av_rescale(1000000, 1001, 30000) gives 33367. 0
    // when the rate is unknown.
    const int64_t pictureLength = frameRate.num > 0 && frameRate.den > 0 ? av_rescale(1000000, frameRate.den, frameRate.num) : 0;
    // At End this pads made sound out to the last picture.
    int64_t pictureEnd = 0; // of the output's pictures so far
    while (ok) {
        if (!waitWhilePaused())
            break;
        // Progress is the end of what was written, so that a source shorter than it
        // declares ends at its real length.
        int64_t time = 0;
        int64_t end = 0;
        FrameSource::Result r;
        if (m_packets) {
            int index = -1;
            r = m_input->nextPacket(packet, index, time);
            if (r == FrameSource::Result::Frame) {
                const AVRational base = m_input->context()->streams[packet->stream_index]->time_base;
                // The packet's duration is rescaled from its stream's time base to microseconds.
                end = time + (packet->duration > 0 ? av_rescale_q(packet->duration, base, AVRational{1, 1000000}) : 0);
                ok = m_output->writeCopied(packet, index, base, shift);
                av_packet_unref(packet);
            }
        } else {
            bool video = false;
            r = source->next(frame, video, time);
            if (r == FrameSource::Result::Frame) {
                end = time + (video ? pictureLength
                                    : frame->sample_rate > 0 ? av_rescale(frame->nb_samples, 1000000, frame->sample_rate) : 0);
                // Subtitles keep the source's times, whatever the speed and range.
                const int64_t sourceTime = time + (m_input ? m_input->rangeStart() : 0);
                if (m_look) {
                    end = m_look->lengthAtSpeed(end, video);
                    time = m_look->retimed(time, video);
                }
                if (video) {
                    // A null frame from shape or cover fails the run.
                    AVFrame* turned = m_look ? m_look->shape(frame) : frame;
                    if (turned && m_subtitles)
                        if (AVFrame* subtitled = m_subtitles->drawOn(turned, sourceTime))
                            turned = subtitled;
                    if (turned && m_look)
                        turned = m_look->cover(turned, time, pictureLength);
                    ok = turned && m_output->writeVideo(turned, time);
                    // Sound made for a source without any keeps pace with the pictures.
                    if (ok && m_look && m_look->makesSound())
                        ok = m_look->fillSound(*m_output, 0, end);
                    pictureEnd = std::max(pictureEnd, end);
                } else {
                    AVFrame* sound = m_look ? m_look->sound(frame, time) : frame;
                    ok = sound && m_output->writeAudio(sound);
                }
                av_frame_unref(frame);
                if (ok && m_subtitleStream)
                    ok = m_subtitleStream->writeUntil(*m_output, sourceTime, m_start, m_length, m_progressSpeed);
            }
        }
        // Progress moves on even when this write failed; the loop condition then ends the run.
        if (r == FrameSource::Result::Frame) {
            advance(end);
            continue;
        }
        if (r == FrameSource::Result::End) {
            if (m_look && m_look->makesSound())
                ok = m_look->fillSound(*m_output, 0, pictureEnd);
            break;
        }
        // Any other result is a failure, unless it is an abort caused by cancellation.
        ok = r == FrameSource::Result::Aborted && cancelled();
        break;
    }
    if (ok && m_subtitleStream)
        ok = m_subtitleStream->writeUntil(*m_output, INT64_MAX, m_start, m_length, m_progressSpeed);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return ok;
}

void Converter::run()
{
    clearFailure();
    bool ok = false;
    // A recording takes what the system pushes as it comes: it never waits for a
    // place among the conversions, nor holds one while it idles between blocks.
    ConverterGate& gate = ConverterGate::instance();
    // A gate.enter that returns false (cancelled while waiting) leaves ok false, so the run ends
    // as stopped.
    if (m_tracks) {
        ok = pump();
    } else if (gate.enter([this] { return cancelled(); })) {
        ok = pump();
        gate.leave();
    }
    const bool wasCancelled = cancelled();
    // Always finishes the output, even after a failure or a cancel, so it is closed.
    const bool written = m_output->finish();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Notified while the lock is held: the waiters test their predicate only after the lock is
    // released, by which time the state is Ended.
    m_cv.notify_all(); // stoppers wait for the end of the run
    if (ok && written && !wasCancelled) {
        // Whole packets and encoder frames may reach past the range: never past its length.
        const int64_t length = m_input ? m_input->durationOf(m_start, m_length) * 100 / m_progressSpeed : 0;
        // Example: a length of 5,000,000 with a last packet ending at 5,020,000 reports 5,000,000.
        if (length > 0 && m_position > length)
            m_position = length;
    } else {
        // Stopped on request, or failed: both are final and reported as stopped.
        m_stopped = true;
        // A cancelled run keeps no error, and the error names the output only when finish failed.
        if (!wasCancelled)
            m_error = failureOr(written ? "a frame could not be converted" : "the output cannot be written");
    }
    m_finished = true;
    m_paused = false;
    m_state = State::Ended;
}

} // namespace codrava
