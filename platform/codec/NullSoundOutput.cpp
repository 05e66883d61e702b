#include "platform/codec/NullSoundOutput.h"

#include <algorithm>
#include <thread>

namespace codrava {

namespace {
// As much as a sound server would hold before a write blocks.
constexpr int64_t kBufferMicroseconds = 100000;
} // namespace

NullSoundOutput::NullSoundOutput(int rate, int channels) : SoundOutput(rate, channels) {}

bool NullSoundOutput::write(const int16_t*, int frames)
{
    if (frames <= 0)
        return true;
    const auto now = Clock::now();
    const auto writtenTime = std::chrono::microseconds(m_written * 1000000 / rate());
    // Like a device that ran dry, the new samples play from now on.
    if (!m_running || now - m_start > writtenTime)
        m_start = now - writtenTime;
    m_running = true;
    m_written += frames;
    // Wait while more than the buffer is ahead of the clock.
    const auto due = m_start + std::chrono::microseconds(m_written * 1000000 / rate() - kBufferMicroseconds);
    if (due > now)
        std::this_thread::sleep_until(due);
    return true;
}

int64_t NullSoundOutput::playedFrames()
{
    if (!m_running)
        return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_start).count();
    return std::min<int64_t>(m_written, elapsed * rate() / 1000000);
}

void NullSoundOutput::flush()
{
    m_written = 0;
    m_running = false;
}

} // namespace codrava
