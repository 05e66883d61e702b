// A sound output without a device: it takes samples at the wall-clock rate, so that
// play, position and end behave as with a sound server.
#pragma once

#include "platform/codec/SoundOutput.h"

#include <chrono>

namespace codrava {

class NullSoundOutput final : public SoundOutput {
public:
    NullSoundOutput(int rate, int channels);

    bool write(const int16_t* samples, int frames) override;
    int64_t playedFrames() override;
    void flush() override;
    bool isNull() const override { return true; }

private:
    using Clock = std::chrono::steady_clock;

    int64_t m_written = 0;
    bool m_running = false; // the clock runs from the first write after a flush
    Clock::time_point m_start;
};

} // namespace codrava
