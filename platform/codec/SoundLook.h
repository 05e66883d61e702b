// The main sound's own settings as players and conversions apply them: an equaliser of
// peaking bands, a gate that silences what stays below a level, removal of what both
// channels share (the voice of most songs), and a pitch change that keeps the length.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace codrava {

class SoundLook {
public:
    struct Settings {
        std::vector<std::pair<double, double>> bands; // centre Hz, gain dB
        bool denoise = false;
        int denoiseLevel = 0; // dBFS below which sound is taken as noise (its magnitude when positive)
        int vocalMode = 0;    // nonzero: remove the centre
        int rate = 100;       // pitch in percent of the source's

        bool neutral() const;
        bool operator==(const Settings& o) const
        {
            return bands == o.bands && denoise == o.denoise && denoiseLevel == o.denoiseLevel && vocalMode == o.vocalMode
                && rate == o.rate;
        }
        bool operator!=(const Settings& o) const { return !(*this == o); }
    };

    explicit SoundLook(const Settings& settings);
    ~SoundLook();
    SoundLook(const SoundLook&) = delete;
    SoundLook& operator=(const SoundLook&) = delete;

    bool active() const { return !m_settings.neutral(); }
    const Settings& settings() const { return m_settings; }
    // The frame's sound with the settings applied, as interleaved float samples at its
    // rate and layout; valid until the next call, null when it could not be made.
    AVFrame* apply(const AVFrame* frame);
    // The same on count interleaved float samples in place.
    void apply(float* samples, int count, int sampleRate, int channels);
    // Forgets the sound heard so far (after a seek).
    void reset();

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
    };
    void configure(int sampleRate, int channels);
    void process(float* samples, int count);
    void equalise(float* samples, int count);
    void gate(float* samples, int count);
    void removeCentre(float* samples, int count);
    void shiftPitch(float* samples, int count);

    Settings m_settings;
    int m_rate = 0;
    int m_channels = 0;
    SwrContext* m_swr = nullptr;
    int m_swrFormat = -1;
    AVFrame* m_out = nullptr;

    std::vector<Biquad> m_filters;
    std::vector<double> m_filterState; // per filter and channel: x1, x2, y1, y2

    float m_gateGain = 1;

    std::vector<float> m_delay; // per channel, m_window samples
    int m_window = 0;
    int m_write = 0;
    double m_phase = 0;
};

} // namespace codrava
