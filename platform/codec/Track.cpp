#include "platform/codec/Track.h"

#include "platform/codec/MediaFrame.h"

#include <chrono>
#include <cstring>

namespace codrava {

namespace {

// Sample buffers kept for reuse, up to a bound: a producer that runs ahead of its consumer in
// bursts (a minute of stereo float at a time, say) reuses the first burst's memory for the
// next ones instead of having it handed back to the system and faulted in again.
constexpr size_t kSpareBytes = 32 << 20;

} // namespace

Track::Track(Type type) : CodecObject(kKind), m_type(type) {}

Track::Format Track::format() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_format;
}

bool Track::push(const MediaFrame& frame)
{
    const MediaFrame::Description d = frame.description();
    Queued q;
    q.time = d.time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_spare.empty()) {
            q.data = std::move(m_spare.back());
            m_spare.pop_back();
            m_spareBytes -= q.data.capacity();
        }
        q.sampleFormat = d.sampleFormat >= 0 ? d.sampleFormat : m_format.format;
        q.sampleRate = d.sampleRate > 0 ? d.sampleRate : m_format.sampleRate;
        q.channels = d.channels > 0 ? d.channels : m_format.channels;
        q.channelLayout = d.channelLayout != 0 ? d.channelLayout : m_format.channelLayout;
    }
    if (m_type == Type::Audio) {
        const int bytes = MediaFrame::bytesPerSample(q.sampleFormat);
        if (!d.samples || d.sampleCount <= 0) {
            q.end = true;
        } else {
            if (bytes == 0 || q.channels <= 0 || q.sampleRate <= 0)
                return false;
            q.sampleCount = d.sampleCount;
            const size_t size = size_t(d.sampleCount) * size_t(q.channels) * size_t(bytes);
            q.data.assign(static_cast<const uint8_t*>(d.samples), static_cast<const uint8_t*>(d.samples) + size);
        }
    } else {
        // Pictures are not encoded from tracks by this library; only their end counts.
        q.end = d.planes[0] == nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes += int64_t(q.data.size());
        m_queue.push_back(std::move(q));
    }
    m_cv.notify_all();
    return true;
}

void Track::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_bytes = 0;
}

int64_t Track::queuedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

void Track::wake()
{
    // Taking the lock orders the wake after a pop() that is between its test and its wait.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_cv.notify_all();
}

bool Track::pop(Queued& out, const std::function<bool()>& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_queue.empty()) {
        if (cancelled())
            return false;
        m_cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (out.data.capacity() > 0 && m_spareBytes + out.data.capacity() <= kSpareBytes) {
        out.data.clear();
        m_spareBytes += out.data.capacity();
        m_spare.push_back(std::move(out.data));
    }
    out = std::move(m_queue.front());
    m_queue.pop_front();
    m_bytes -= int64_t(out.data.size());
    return true;
}

} // namespace codrava
