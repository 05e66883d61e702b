/*
 * Plays 16-bit little-endian interleaved samples through the PulseAudio simple API, and
 * SoundOutput::open falls back to a NullSoundOutput when no connection is made. connect fixes the
 * sample format and a short target buffer. write blocks in pa_simple_write and counts the frames
 * it has written. playedFrames subtracts the server's reported latency from that count, and flush
 * drops queued sound and restarts the count.
 */
#include "platform/codec/PulseSoundOutput.h"

#include "platform/codec/NullSoundOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace codrava {

namespace {
// What the server holds ahead of the ear: short, so that pause and volume act at once.
constexpr int kBufferMilliseconds = 100;

std::string programName()
{
    // program_invocation_short_name is the glibc name the process was started under; when it is
    // empty, a fixed name is used.
    return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name
                                                                            : "Codrava";
}
} // namespace

std::unique_ptr<SoundOutput> SoundOutput::open(int rate, int channels)
{
    if (auto pulse = PulseSoundOutput::connect(rate, channels))
        return pulse;
    return std::make_unique<NullSoundOutput>(rate, channels);
}

std::unique_ptr<PulseSoundOutput> PulseSoundOutput::connect(int rate, int channels)
{
    // Only mono or stereo at a positive rate are accepted; null here sends open to the silent
    // fallback.
    if (rate <= 0 || channels < 1 || channels > 2)
        return nullptr;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(rate);
    spec.channels = uint8_t(channels);
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    // The target length is 100 ms in bytes; at 44100 Hz stereo S16 that is 44100 × 4 / 10 = 17640.
    // The fields set to -1 leave the server's defaults.
    attributes.tlength = uint32_t(pa_usec_to_bytes(kBufferMilliseconds * 1000, &spec));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    int error = 0;
    // The server named by PULSE_SERVER, else the user's; a refused connection fails at once.
    pa_simple* connection = pa_simple_new(nullptr, programName().c_str(), PA_STREAM_PLAYBACK, nullptr, "Playback",
                                          &spec, nullptr, &attributes, &error);
    if (!connection)
        return nullptr;
    return std::unique_ptr<PulseSoundOutput>(new PulseSoundOutput(connection, rate, channels));
}

PulseSoundOutput::PulseSoundOutput(pa_simple* connection, int rate, int channels)
    : SoundOutput(rate, channels), m_connection(connection)
{
}

PulseSoundOutput::~PulseSoundOutput()
{
    pa_simple_free(m_connection);
}

bool PulseSoundOutput::write(const int16_t* samples, int frames)
{
    if (frames <= 0)
        return true;
    int error = 0;
    // S16 samples take 2 bytes each, so the size is frames × channels × 2.
    if (pa_simple_write(m_connection, samples, size_t(frames) * size_t(channels()) * 2, &error) < 0)
        return false;
    m_written += frames;
    return true;
}

int64_t PulseSoundOutput::playedFrames()
{
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(m_connection, &error);
    // When the latency cannot be read, everything written is treated as played.
    if (latency == pa_usec_t(-1))
        return m_written;
    // Example: 50,000 µs of latency at 48000 Hz means 2400 frames still queued; the result is
    // clamped at 0.
    const int64_t pending = int64_t(latency) * rate() / 1000000;
    return std::max<int64_t>(0, m_written - pending);
}

void PulseSoundOutput::flush()
{
    int error = 0;
    pa_simple_flush(m_connection, &error);
    // The count restarts so that playedFrames measures from the flush.
    m_written = 0;
}

} // namespace codrava
