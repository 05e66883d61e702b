// Sound through the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// service) over its simple API.
#pragma once

#include "platform/codec/SoundOutput.h"

struct pa_simple;

namespace codrava {

class PulseSoundOutput final : public SoundOutput {
public:
    // Null when no sound server answers.
    static std::unique_ptr<PulseSoundOutput> connect(int rate, int channels);
    ~PulseSoundOutput() override;

    bool write(const int16_t* samples, int frames) override;
    int64_t playedFrames() override;
    void flush() override;
    bool isNull() const override { return false; }

private:
    PulseSoundOutput(pa_simple* connection, int rate, int channels);

    pa_simple* m_connection;
    int64_t m_written = 0;
};

} // namespace codrava
