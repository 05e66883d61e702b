/*
 * Queues copies of frames the system pushes into a track for one consumer, with every method
 * taking the same mutex. push() copies a frame's samples or tightly packed picture planes into a
 * Queued, reusing a spare buffer, and appends it. pop() waits for the front entry and hands the
 * caller's previous buffer back to the spare list, so a push/pop pair keeps cycling the same
 * memory. pictureAt() and lastPictureTime() read the queue without removing anything, and an end
 * entry stops each of their scans.
 */
#include "platform/codec/Track.h"

#include "platform/codec/MediaFrame.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace codrava {

namespace {

// Sample buffers kept for reuse, up to a bound: a producer that runs ahead of its consumer in
// bursts (a minute of stereo float at a time, say) reuses the first burst's memory for the
// next ones instead of having it handed back to the system and faulted in again.
constexpr size_t kSpareBytes = 32 << 20;

// Plane count and plane heights of the picture formats a system-fed track carries.
bool copyPicture(const MediaFrame::Description& d, Track::Queued& q)
{
    // Each side must be 1..16384, which keeps the row widths and byte totals below small.
    const int w = d.width, h = d.height;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    // Chroma planes round up, so a picture of 1081 rows gets 541 chroma rows.
    const int ch = (h + 1) / 2, cw = (w + 1) / 2;
    int planes = 0;
    int rows[4] = {0, 0, 0, 0};
    int bytes[4] = {0, 0, 0, 0};
    // By the plane layouts set here: 0 has three planes, the second and third at half size; 35
    // adds a full-size fourth plane; 30 is one plane of four bytes a pixel; 8 is one plane of one
    // byte a pixel.
    switch (d.pixelFormat) {
    case 0: planes = 3; rows[0] = h; rows[1] = rows[2] = ch; bytes[0] = w; bytes[1] = bytes[2] = cw; break;
    case 35: planes = 4; rows[0] = rows[3] = h; rows[1] = rows[2] = ch; bytes[0] = bytes[3] = w; bytes[1] = bytes[2] = cw; break;
    case 30: planes = 1; rows[0] = h; bytes[0] = 4 * w; break;
    case 8: planes = 1; rows[0] = h; bytes[0] = w; break;
    default: return false;
    }
    size_t total = 0;
    for (int p = 0; p < planes; ++p) {
        // A missing plane, or a source row shorter than the bytes copied from it, rejects the
        // frame.
        if (!d.planes[p] || d.lineSizes[p] < bytes[p])
            return false;
        total += size_t(bytes[p]) * size_t(rows[p]);
    }
    // Rows are packed without the source's padding, so each stored line size equals its row bytes.
    // A 1920 x 1080 picture on layout 0 takes 1920*1080 + 2*960*540 = 3,110,400 bytes.
    q.data.resize(total);
    size_t at = 0;
    for (int p = 0; p < planes; ++p) {
        q.planeOffsets[p] = at;
        q.lineSizes[p] = bytes[p];
        const uint8_t* src = static_cast<const uint8_t*>(d.planes[p]);
        for (int y = 0; y < rows[p]; ++y, at += size_t(bytes[p]))
            std::memcpy(q.data.data() + at, src + size_t(y) * size_t(d.lineSizes[p]), size_t(bytes[p]));
    }
    q.width = w;
    q.height = h;
    q.pixelFormat = d.pixelFormat;
    q.colorSpace = d.colorSpace;
    return true;
}

} // namespace

Track::Track(Type type) : CodecObject(kKind), m_type(type) {}

Track::Format Track::format() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_format;
}

bool Track::push(const MediaFrame& frame)
{
    // The copy runs outside the lock, which is held only to take a spare buffer and read the
    // format defaults.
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
        // A field the frame leaves unset (a negative format, or a zero rate, channel count or
        // layout) falls back to the track's declared format.
        q.sampleFormat = d.sampleFormat >= 0 ? d.sampleFormat : m_format.format;
        q.sampleRate = d.sampleRate > 0 ? d.sampleRate : m_format.sampleRate;
        q.channels = d.channels > 0 ? d.channels : m_format.channels;
        q.channelLayout = d.channelLayout != 0 ? d.channelLayout : m_format.channelLayout;
    }
    if (m_type == Type::Audio) {
        const int bytes = MediaFrame::bytesPerSample(q.sampleFormat);
        // A frame without samples marks the end. With samples, 1024 of them in 2 channels of 4
        // bytes take 8192 bytes.
        if (!d.samples || d.sampleCount <= 0) {
            q.end = true;
        } else {
            if (bytes == 0 || q.channels <= 0 || q.sampleRate <= 0)
                return false;
            q.sampleCount = d.sampleCount;
            const size_t size = size_t(d.sampleCount) * size_t(q.channels) * size_t(bytes);
            q.data.assign(static_cast<const uint8_t*>(d.samples), static_cast<const uint8_t*>(d.samples) + size);
        }
    } else if (d.planes[0] == nullptr) {
        q.end = true;
    } else if (!copyPicture(d, q)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes += int64_t(q.data.size());
        m_queue.push_back(std::move(q));
    }
    m_cv.notify_all();
    return true;
}

bool Track::pictureAt(int64_t time, Queued& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Queued* shown = nullptr;
    // Entries without a picture are skipped. Before the first picture's time, that first picture
    // is still returned: with pictures at 0, 40 and 80, time 50 gives 40 and time -10 gives 0.
    for (const Queued& q : m_queue) {
        if (q.end)
            break;
        if (q.pixelFormat < 0)
            continue;
        if (!shown || q.time <= time)
            shown = &q;
        if (q.time > time)
            break;
    }
    if (!shown)
        return false;
    out = *shown;
    return true;
}

int64_t Track::lastPictureTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t last = 0;
    for (const Queued& q : m_queue) {
        if (q.end)
            break;
        last = std::max(last, q.time);
    }
    return last;
}

void Track::setDuration(int64_t duration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duration = duration;
}

int64_t Track::declaredDuration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duration;
}

void Track::setSeekCallback(SeekCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seekCallback = callback;
    m_seekContext = context;
}

void Track::enableCallback(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callbackEnabled = on;
}

Track::SeekCallback Track::seekCallback(void** context) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *context = m_seekContext;
    return m_seekCallback;
}

void Track::setEnabled(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = on;
}

// Spare buffers stay; only the queued entries and their byte count are dropped.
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

// Waits in 20 ms slices, so cancelled() is checked again even when no wake() comes.
bool Track::pop(Queued& out, const std::function<bool()>& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_queue.empty()) {
        if (cancelled())
            return false;
        m_cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    // The old buffer is kept only while all spares stay within kSpareBytes; otherwise it is freed
    // when out is overwritten.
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
