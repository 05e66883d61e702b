#include "platform/codec/Converter.h"

#include "platform/codec/ConverterGate.h"
#include "platform/codec/InputMedia.h"
#include "platform/codec/OutputMedia.h"
#include "platform/codec/StreamIo.h"
#include "platform/codec/TrackSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

Converter::Converter(bool copy) : CodecObject(kKind), m_copy(copy) {}

Converter::~Converter()
{
    stop();
    close();
}

void Converter::discard()
{
    m_output.reset();
    m_input.reset();
    m_tracks.reset();
    m_state = State::Idle;
    m_paused = m_finished = m_stopped = false;
    m_stopRequested = false;
    m_position = 0;
}

bool Converter::openOutput(const Target& target)
{
    m_output = std::make_unique<OutputMedia>(this);
    return m_output->create(target.path, target.stream, target.muxer);
}

bool Converter::openInput(std::unique_ptr<InputMedia> input, const Target& target, const OutputParams& params)
{
    const OutputParams::Settings s = params.settings();
    const bool wantAudio = s.audioCodec != -1;
    const bool wantVideo = s.videoCodec != -1;
    if (!input->prepare(s, wantAudio, wantVideo, m_copy) || !openOutput(target))
        return false;
    const bool ok = m_copy ? m_output->addCopies(input->copyStreams()) : m_output->addEncoders(s, input->format());
    if (!ok)
        return false;
    m_input = std::move(input);
    return true;
}

bool Converter::openFile(const std::string& source, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running)
        return false;
    discard();
    auto input = std::make_unique<InputMedia>(this);
    if (!input->openFile(source) || !openInput(std::move(input), target, params)) {
        discard();
        return false;
    }
    m_state = State::Opened;
    return true;
}

bool Converter::openStream(const Ref<ByteStream>& source, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running)
        return false;
    discard();
    auto input = std::make_unique<InputMedia>(this);
    if (!input->openStream(source) || !openInput(std::move(input), target, params)) {
        discard();
        return false;
    }
    m_state = State::Opened;
    return true;
}

bool Converter::openTracks(const Ref<Track>& video, const Ref<Track>& audio, const Target& target, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running || m_copy || (!video && !audio))
        return false;
    discard();
    auto source = std::make_unique<TrackSource>(video, audio, [this] { return cancelled(); });
    const OutputParams::Settings s = params.settings();
    if (!source->valid() || !openOutput(target) || !m_output->addEncoders(s, source->format())) {
        discard();
        return false;
    }
    m_tracks = std::move(source);
    m_state = State::Opened;
    return true;
}

void Converter::setTimeRange(int64_t start, int64_t duration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_start = start > 0 ? start : 0;
    m_length = duration > 0 ? duration : 0;
}

int64_t Converter::duration()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_input)
        return m_input->durationOf(m_start, m_length);
    return m_tracks ? m_tracks->duration() : 0;
}

bool Converter::start()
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
    if (m_input)
        m_input->setRange(m_start, m_length);
    if (!m_output->writeHeader())
        return false;
    m_state = State::Running;
    m_worker = std::thread([this] { run(); });
    return true;
}

bool Converter::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::Running || m_stopRequested)
        return false;
    m_paused = true;
    return true;
}

bool Converter::cancelled()
{
    return m_stopRequested || StreamIo::aborted(this);
}

void Converter::setInterrupted(bool on)
{
    CodecObject::setInterrupted(on);
    m_cv.notify_all();
    // Track waits and the gate look at the flag on their own within a few milliseconds.
    ConverterGate::instance().wake();
}

void Converter::joinWorker()
{
    std::lock_guard<std::mutex> join(m_joinMutex);
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void Converter::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state == State::Running) {
        m_stopRequested = true;
        m_paused = false;
        m_cv.notify_all();
        lock.unlock();
        ConverterGate::instance().wake();
        joinWorker();
        lock.lock();
    } else if (m_state == State::Opened) {
        // Opened and never started: the output is closed as it is.
        m_output.reset();
        m_state = State::Ended;
        m_stopped = m_finished = true;
    }
    lock.unlock();
    joinWorker();
    lock.lock();
}

void Converter::close()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_output.reset();
    m_input.reset();
    m_tracks.reset();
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
    int64_t current = m_position.load();
    while (time > current && !m_position.compare_exchange_weak(current, time)) {
    }
}

bool Converter::waitWhilePaused()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_paused || m_stopRequested || StreamIo::aborted(this); });
    return !cancelled();
}

bool Converter::pump()
{
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = frame && packet;
    FrameSource* source = m_input ? static_cast<FrameSource*>(m_input.get()) : m_tracks.get();
    const int64_t shift = m_input && m_copy
        ? -(m_start + (m_input->context()->start_time != AV_NOPTS_VALUE ? m_input->context()->start_time : 0))
        : 0;
    while (ok) {
        if (!waitWhilePaused())
            break;
        int64_t time = 0;
        FrameSource::Result r;
        if (m_copy) {
            int index = -1;
            r = m_input->nextPacket(packet, index, time);
            if (r == FrameSource::Result::Frame) {
                const AVRational base = m_input->context()->streams[packet->stream_index]->time_base;
                ok = m_output->writeCopied(packet, index, base, shift);
                av_packet_unref(packet);
            }
        } else {
            bool video = false;
            r = source->next(frame, video, time);
            if (r == FrameSource::Result::Frame) {
                ok = video ? m_output->writeVideo(frame, time) : m_output->writeAudio(frame);
                av_frame_unref(frame);
            }
        }
        if (r == FrameSource::Result::Frame) {
            advance(time);
            continue;
        }
        if (r == FrameSource::Result::End)
            break;
        ok = r == FrameSource::Result::Aborted && cancelled();
        break;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return ok;
}

void Converter::run()
{
    bool ok = false;
    ConverterGate& gate = ConverterGate::instance();
    if (gate.enter([this] { return cancelled(); })) {
        ok = pump();
        gate.leave();
    }
    const bool wasCancelled = cancelled();
    const bool written = m_output->finish();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ok && written && !wasCancelled) {
        const int64_t length = m_input ? m_input->durationOf(m_start, m_length) : 0;
        if (length > 0)
            advance(length);
    } else {
        // Stopped on request, or failed: both are final and reported as stopped.
        m_stopped = true;
    }
    m_finished = true;
    m_paused = false;
    m_state = State::Ended;
}

} // namespace codrava
