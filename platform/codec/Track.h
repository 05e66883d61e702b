// CodecTrack: frames the system pushes, queued for one consumer.
#pragma once

#include "platform/codec/CodecObject.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace codrava {

class MediaFrame;

class Track : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Track;
    enum class Type { Video = 1, Audio = 2 };

    struct Format {
        uint32_t codecTag = 0;
        int width = 0;
        int height = 0;
        int format = -1; // audio: sample format code; video: pixel format (recorder numbering)
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0;
        int64_t channelLayout = 0;
    };

    // A pushed frame, copied: its samples (or pixels), description and time.
    struct Queued {
        bool end = false;
        int64_t time = 0;
        int sampleFormat = -1;
        int sampleRate = 0;
        int channels = 0;
        int64_t channelLayout = 0;
        int sampleCount = 0;
        // Pictures: size, pixel format (recorder numbering), planes packed one after the other.
        int width = 0;
        int height = 0;
        int pixelFormat = -1;
        int colorSpace = 0;
        int lineSizes[4] = {0, 0, 0, 0};
        size_t planeOffsets[4] = {0, 0, 0, 0};
        std::vector<uint8_t> data;
    };

    using SeekCallback = int (*)(void* context, int64_t time);

    explicit Track(Type type);

    Type type() const { return m_type; }
    template <class F>
    void edit(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        f(m_format);
    }
    Format format() const;

    bool push(const MediaFrame& frame);
    void flush();
    int64_t queuedBytes() const;
    // Waits for the next frame; false when cancelled() turned true first. The samples `out`
    // held before are kept for a later push, so a consumer that pops into the same Queued
    // again and again lets the track run without allocating.
    bool pop(Queued& out, const std::function<bool()>& cancelled);
    // Makes a waiting pop() look at its cancel condition again.
    void wake();

    // Compositions read a canvas track without taking from it: a video track holds each
    // picture until the next one's time, the last until the end frame.
    // The picture shown at time (the first one before it); false when none is queued.
    bool pictureAt(int64_t time, Queued& out) const;
    // Time of the last picture queued before the end frame; 0 when none.
    int64_t lastPictureTime() const;
    void setDuration(int64_t duration);
    int64_t declaredDuration() const;
    void setSeekCallback(SeekCallback callback, void* context);
    void enableCallback(bool on);
    SeekCallback seekCallback(void** context) const;
    void setEnabled(bool on);

private:
    const Type m_type;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Format m_format;
    std::deque<Queued> m_queue;
    int64_t m_bytes = 0;
    int64_t m_duration = 0;
    SeekCallback m_seekCallback = nullptr;
    void* m_seekContext = nullptr;
    bool m_callbackEnabled = false;
    bool m_enabled = true;
    std::vector<std::vector<uint8_t>> m_spare; // sample buffers given back by pop()
    size_t m_spareBytes = 0;
};

} // namespace codrava
