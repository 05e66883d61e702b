// CodecMerger: several clips joined into one output, one after another.
#pragma once

#include "platform/codec/OutputParams.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace codrava {

class ClipLook;
class InputMedia;
class OutputMedia;

class Merger : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Merger;

    // lossless: clips of equal encodings are copied, not re-encoded.
    explicit Merger(bool lossless);
    ~Merger() override;

    bool open(const std::string& output, const char* muxer, const OutputParams& params);
    bool start();
    bool addFile(const std::string& source, int64_t start, int64_t duration, const OutputParams& params);
    bool pause();
    void stop();
    void close();

    bool isFinished();
    bool isStopped();
    bool isPaused();
    bool isRunning();
    int64_t position() const { return m_position.load(); }
    int64_t duration() const { return m_duration.load(); }
    // Why the open, a clip or the completion of the file failed; empty when nothing did.
    std::string error();

    void setInterrupted(bool on) override;

private:
    struct Clip {
        std::unique_ptr<InputMedia> input;
        int64_t start;
        int64_t length;
        // The clip's own settings, items and speed; null for copies.
        std::unique_ptr<ClipLook> look;
        // Copied as packets, not decoded.
        bool packets;
    };

    void run();
    bool writeClip(Clip& clip);
    bool onWorker() const { return std::this_thread::get_id() == m_workerId; }
    // Waits (lock held on m_mutex) until the worker is over, then joins it; false when
    // asked from the worker itself, which cannot wait for its own end.
    bool awaitWorker(std::unique_lock<std::mutex>& lock);
    bool cancelled() const;
    // Keeps the first reason (lock held on m_mutex).
    void fail(const std::string& fallback);
    void advance(int64_t time);
    // A clip's length in the output, at its speed.
    static int64_t lengthOf(int64_t sourceLength, const ClipLook* look);

    const bool m_lossless;
    // A lossless join of sound alone codes it again, so that every clip ends at the sample.
    bool m_codedSound = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    OutputParams::Settings m_settings;
    std::string m_outputPath;
    std::unique_ptr<OutputMedia> m_output;
    std::deque<Clip> m_clips;
    bool m_opened = false;
    bool m_started = false;
    bool m_paused = false;
    bool m_busy = false;
    bool m_closing = false;
    bool m_stopped = false;
    bool m_failed = false;
    std::string m_error;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int64_t> m_position{0};
    std::atomic<int64_t> m_duration{0};
    bool m_workerRunning = false;
    // Only one caller at a time may join the worker; m_workerId is set under m_mutex.
    std::mutex m_joinMutex;
    std::thread m_worker;
    std::thread::id m_workerId;
};

} // namespace codrava
