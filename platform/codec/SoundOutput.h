// Where a view player's sound goes: the desktop's sound server, or a null output that
// takes samples at the wall-clock rate when there is none. Its play position is the
// player's master clock.
#pragma once

#include <cstdint>
#include <memory>

namespace codrava {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Interleaved signed 16-bit samples at rate, with 1 or 2 channels: the sound
    // server's output when one answers, else a null output.
    static std::unique_ptr<SoundOutput> open(int rate, int channels);

    // Queues frames (samples per channel); blocks only while the output's buffer is full.
    virtual bool write(const int16_t* samples, int frames) = 0;
    // Frames written since the output was opened or flushed, minus those not yet heard.
    virtual int64_t playedFrames() = 0;
    // Forgets what is queued and not yet heard; the count starts again at 0.
    virtual void flush() = 0;
    virtual bool isNull() const = 0;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }

protected:
    SoundOutput(int rate, int channels) : m_rate(rate), m_channels(channels) {}

private:
    int m_rate;
    int m_channels;
};

} // namespace codrava
