#include "platform/codec/Merger.h"

#include "platform/codec/ClipLook.h"
#include "platform/codec/ConverterGate.h"
#include "platform/codec/FailureNote.h"
#include "platform/codec/InputMedia.h"
#include "platform/codec/OutputMedia.h"
#include "platform/codec/StreamIo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace codrava {

Merger::Merger(bool lossless) : CodecObject(kKind), m_lossless(lossless) {}

Merger::~Merger()
{
    stop();
    close();
    // The worker holds a reference while it runs: the last one goes here only once
    // its run is over, and then possibly on the worker itself.
    if (m_worker.joinable())
        m_worker.detach();
}

bool Merger::open(const std::string& output, const char* muxer, const OutputParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_opened || output.empty())
        return false;
    clearFailure();
    m_error.clear();
    m_settings = params.settings();
    m_outputPath = output;
    m_output = std::make_unique<OutputMedia>(this);
    if (!m_output->create(output, Ref<ByteStream>(), muxer)) {
        m_output.reset();
        fail("the output cannot be made");
        return false;
    }
    if (!m_lossless) {
        // The encoders are made with the first clip; refuse now what could never open.
        OutputMedia probe(this);
        SourceFormat any;
        any.hasAudio = true;
        any.sampleFormat = AV_SAMPLE_FMT_S16;
        any.sampleRate = 44100;
        av_channel_layout_default(&any.layout, 2);
        const Ref<ByteStream> scratch(ByteStream::memory(nullptr, 0, true));
        const bool audioOk = m_settings.audioCodec == -1
            || (probe.create(output, scratch, muxer)
                && ((probe.addEncoders(m_settings, any) && probe.headerAccepted()) || m_settings.videoCodec > 0));
        av_channel_layout_uninit(&any.layout);
        if (!audioOk) {
            m_output.reset();
            fail("the output format cannot take the sound");
            return false;
        }
    }
    m_opened = true;
    return true;
}

bool Merger::start()
{
    std::lock_guard<std::mutex> join(m_joinMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_stopped)
        return false;
    m_paused = false;
    if (!m_started) {
        m_started = true;
        setLibraryInterruptible(false);
        m_workerRunning = true;
        retain();
        m_worker = std::thread([this] {
            run();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_workerRunning = false;
                m_cv.notify_all();
            }
            release();
        });
        m_workerId = m_worker.get_id();
    }
    m_cv.notify_all();
    return true;
}

bool Merger::addFile(const std::string& source, int64_t start, int64_t duration, const OutputParams& params)
{
    std::string output;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        output = m_outputPath;
    }
    clearFailure();
    if (ByteStream::sameFile(source, output)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        fail("the clip would be overwritten by the join");
        return false;
    }
    auto input = std::make_unique<InputMedia>(this);
    if (!input->openFile(source)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        fail("the clip cannot be read");
        return false;
    }
    OutputParams::Settings s = params.settings();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_stopped || m_failed || !m_output)
        return false;
    if (!input->prepare(s, m_settings.audioCodec != -1, m_settings.videoCodec != -1, m_lossless)) {
        fail("the clip cannot be decoded");
        return false;
    }
    // The first clip decides whether the join copies its packets; the clips that follow it
    // are joined the same way. Sound alone is coded again in its own codec: copied packets
    // would end a clip up to a packet late, and a lossy frame after a join would lack the
    // frame before it, from which it takes part of its sound.
    OutputParams::Settings coded = m_settings;
    bool packets = m_lossless;
    if (m_lossless && input->codableSound() && (!m_output->headerWritten() || m_codedSound)) {
        if (!input->decodeCopiedSound(coded)) {
            fail("the clip cannot be decoded");
            return false;
        }
        packets = false;
    } else if (m_lossless && m_codedSound) {
        fail("the clip cannot be joined without coding it");
        return false;
    }
    SourceFormat format = input->format();
    std::unique_ptr<ClipLook> look;
    if (!m_lossless) {
        // Writing where an item is read would destroy it.
        if (ClipLook::itemsRead(params, output))
            return false;
        // Each clip is cut, turned and coloured by its own settings; bars keep its aspect
        // within the join's picture size. Its items and speed act on it alone.
        if (m_settings.width > 0 && m_settings.height > 0) {
            s.width = m_settings.width;
            s.height = m_settings.height;
        }
        look = std::make_unique<ClipLook>(this, params, s, format, m_settings.audioCodec != -1, m_settings.videoCodec != -1);
        format = look->outputFormat();
    }
    if (!m_output->headerWritten()) {
        // The first clip fixes what is unspecified: sizes, rates, and for copies the streams.
        m_codedSound = m_lossless && !packets;
        const bool ok = packets ? m_output->addCopies(input->copyStreams(), m_settings)
                                : m_output->addEncoders(m_lossless ? coded : m_settings, format);
        if (!ok || !m_output->writeHeader()) {
            m_failed = true;
            fail("the output cannot be written");
            return false;
        }
    }
    input->setRange(start, duration);
    if (m_clips.empty() && !m_busy) {
        // Progress is per clip: the new one starts at 0 from the moment it is added.
        m_position = 0;
        m_duration = lengthOf(input->duration(), look.get());
    }
    m_clips.push_back(Clip{std::move(input), start, duration, std::move(look), packets});
    m_cv.notify_all();
    return true;
}

bool Merger::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started || m_stopped)
        return false;
    m_paused = true;
    return true;
}

bool Merger::cancelled() const { return m_stopRequested || StreamIo::aborted(this); }

void Merger::setInterrupted(bool on)
{
    CodecObject::setInterrupted(on);
    m_cv.notify_all();
    ConverterGate::instance().wake();
}

int64_t Merger::lengthOf(int64_t sourceLength, const ClipLook* look)
{
    return look ? sourceLength * 100 / look->progressSpeed() : sourceLength;
}

void Merger::advance(int64_t time)
{
    int64_t current = m_position.load();
    while (time > current && !m_position.compare_exchange_weak(current, time)) {
    }
}

bool Merger::awaitWorker(std::unique_lock<std::mutex>& lock)
{
    if (onWorker())
        return false;
    m_cv.wait(lock, [this] { return !m_workerRunning; });
    lock.unlock();
    {
        std::lock_guard<std::mutex> join(m_joinMutex);
        if (m_worker.joinable())
            m_worker.join();
    }
    lock.lock();
    return true;
}

void Merger::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_opened)
        return;
    m_stopped = true;
    m_stopRequested = true;
    m_paused = false;
    m_closing = true;
    m_cv.notify_all();
    ConverterGate::instance().wake();
    if (!awaitWorker(lock))
        return;
    m_clips.clear();
    if (m_output)
        m_output->finish();
}

void Merger::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_opened)
        return;
    m_closing = true;
    m_paused = false;
    m_cv.notify_all();
    // Clips still queued are written before the file is completed.
    if (!awaitWorker(lock))
        return;
    m_clips.clear();
    if (m_output) {
        clearFailure();
        // A file that cannot be completed (a full disk) is a failed merge, not a finished one.
        if (!m_output->finish() && !m_stopped) {
            m_stopped = true;
            fail("the merged file cannot be completed");
        }
        m_output.reset();
    }
}

void Merger::fail(const std::string& fallback)
{
    if (m_error.empty())
        m_error = failureOr(fallback);
}

std::string Merger::error()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool Merger::isFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened && m_clips.empty() && !m_busy;
}

bool Merger::isStopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

bool Merger::isPaused()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused && !m_stopped;
}

bool Merger::isRunning()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && !m_stopped && (m_busy || !m_clips.empty());
}

void Merger::run()
{
    while (true) {
        Clip clip;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] {
                return cancelled() || (m_clips.empty() ? m_closing : !m_paused);
            });
            if (cancelled() || m_clips.empty())
                return;
            clip = std::move(m_clips.front());
            m_clips.pop_front();
            m_busy = true;
            m_position = 0;
            m_duration = lengthOf(clip.input->duration(), clip.look.get());
        }
        clearFailure();
        const bool ok = writeClip(clip);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
        if (!ok) {
            // A clip that cannot be written ends the merge; what was written stays.
            if (!cancelled())
                fail("a clip could not be written");
            m_stopped = true;
            m_clips.clear();
            return;
        }
        advance(m_duration);
    }
}

bool Merger::writeClip(Clip& clip)
{
    ConverterGate& gate = ConverterGate::instance();
    if (!gate.enter([this] { return cancelled(); }))
        return false;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const int64_t offset = m_output->endTime();
    AVFormatContext* source = clip.input->context();
    const int64_t shift = offset - clip.start - (source->start_time != AV_NOPTS_VALUE ? source->start_time : 0);
    const AVRational rate = clip.input->format().frameRate;
    const int64_t pictureLength = rate.num > 0 && rate.den > 0 ? av_rescale(1000000, rate.den, rate.num) : 0;
    int64_t pictureEnd = 0; // of the clip's output pictures so far
    bool ok = frame && packet;
    while (ok) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return !m_paused || cancelled(); });
        }
        if (cancelled()) {
            ok = false;
            break;
        }
        int64_t time = 0;
        FrameSource::Result r;
        if (clip.packets) {
            int index = -1;
            r = clip.input->nextPacket(packet, index, time);
            if (r == FrameSource::Result::Frame) {
                ok = m_output->writeCopied(packet, index, source->streams[packet->stream_index]->time_base, shift);
                av_packet_unref(packet);
            }
        } else {
            bool video = false;
            r = clip.input->next(frame, video, time);
            if (r == FrameSource::Result::Frame && !clip.look) {
                // Lossless sound coded again: as it is.
                ok = !video && m_output->writeAudio(frame);
                av_frame_unref(frame);
            } else if (r == FrameSource::Result::Frame) {
                ClipLook& look = *clip.look;
                time = look.retimed(time, video);
                if (video) {
                    AVFrame* shown = look.cover(look.shape(frame), time, pictureLength);
                    ok = shown && m_output->writeVideo(shown, offset + time);
                    pictureEnd = std::max(pictureEnd, time + look.lengthAtSpeed(pictureLength, true));
                } else {
                    AVFrame* heard = look.sound(frame, time);
                    ok = heard && m_output->writeAudio(heard);
                }
                av_frame_unref(frame);
            }
        }
        if (r == FrameSource::Result::Frame) {
            advance(time);
            continue;
        }
        ok = r == FrameSource::Result::End;
        // The clip's sound lasts as long as its pictures, so that the next clip's sound
        // starts with its pictures too; a clip without sound gets its items' or silence.
        if (ok && !clip.packets)
            ok = m_output->endSound()
                && (!clip.look || !m_output->hasVideo() || clip.look->fillSound(*m_output, offset, offset + pictureEnd));
        break;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    gate.leave();
    return ok;
}

} // namespace codrava
