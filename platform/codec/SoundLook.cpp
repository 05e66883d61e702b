/*
 * Turns sound into interleaved float samples and runs them through each stage whose setting is not
 * neutral, in this order: centre removal, peaking filters in series, a two-head pitch change and a
 * block gate. The frame form of apply() converts to float first, and configure() sizes the filters
 * and delay line for the rate and channels. Filter memory, gate gain, delay line and phase carry
 * across calls, so calls must follow the sound in order; reset() clears them.
 */
#include "platform/codec/SoundLook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace codrava {

namespace {

// Each band is as wide as an octave and a half around its centre (Q 1).
constexpr double kBandQ = 1.0;
// The gate decides every 10 ms and fades over one such block, so that it never clicks.
constexpr int kGateBlocksPerSecond = 100;
// Gate level in dBFS when denoiseLevel is 0, an RMS threshold of 10^(-50/20), about 0.0032.
constexpr int kDefaultNoiseLevel = -50;
// The pitch change reads the sound through a 40 ms window whose two halves cross-fade.
constexpr int kPitchWindowsPerSecond = 25;

} // namespace

bool SoundLook::Settings::neutral() const
{
    // A rate of 0 or below turns the pitch change off just as 100 does.
    const bool flat = std::all_of(bands.begin(), bands.end(), [](const std::pair<double, double>& b) { return b.second == 0; });
    return flat && !denoise && vocalMode == 0 && (rate == 100 || rate <= 0);
}

SoundLook::SoundLook(const Settings& settings) : m_settings(settings) {}

SoundLook::~SoundLook()
{
    swr_free(&m_swr);
    av_frame_free(&m_out);
}

void SoundLook::reset()
{
    std::fill(m_filterState.begin(), m_filterState.end(), 0.0);
    std::fill(m_delay.begin(), m_delay.end(), 0.0f);
    m_gateGain = 1;
    m_write = 0;
    m_phase = 0;
}

void SoundLook::configure(int sampleRate, int channels)
{
    // Settings never change after construction, so filters and delay line are rebuilt only when
    // rate or channel count change, which also clears carried state.
    if (sampleRate == m_rate && channels == m_channels)
        return;
    m_rate = sampleRate;
    m_channels = channels;
    m_filters.clear();
    for (const auto& band : m_settings.bands) {
        const double f = band.first, g = band.second;
        // Bands with no gain, at 0 Hz or below, or at or above half the sample rate get no filter,
        // so m_filters can be empty.
        if (g == 0 || f <= 0 || f >= sampleRate / 2.0)
            continue;
        // a is the square root of the band's linear gain, so the gain at the centre is a squared:
        // +6 dB gives a ≈ 1.41 and about 2x at the centre.
        const double a = std::pow(10.0, g / 40.0);
        const double w = 2 * M_PI * f / sampleRate;
        const double alpha = std::sin(w) / (2 * kBandQ);
        const double a0 = 1 + alpha / a;
        m_filters.push_back({(1 + alpha * a) / a0, -2 * std::cos(w) / a0, (1 - alpha * a) / a0, -2 * std::cos(w) / a0,
                             (1 - alpha / a) / a0});
    }
    m_filterState.assign(m_filters.size() * size_t(channels) * 4, 0.0);
    m_window = std::max(64, sampleRate / kPitchWindowsPerSecond);
    m_delay.assign(size_t(m_window) * size_t(channels), 0.0f);
    reset();
}

AVFrame* SoundLook::apply(const AVFrame* in)
{
    if (in->nb_samples <= 0 || in->sample_rate <= 0 || in->ch_layout.nb_channels <= 0)
        return nullptr;
    if (!m_out)
        m_out = av_frame_alloc();
    if (!m_out)
        return nullptr;
    av_frame_unref(m_out);
    m_out->format = AV_SAMPLE_FMT_FLT;
    m_out->sample_rate = in->sample_rate;
    m_out->nb_samples = in->nb_samples;
    if (av_channel_layout_copy(&m_out->ch_layout, &in->ch_layout) < 0 || av_frame_get_buffer(m_out, 0) < 0)
        return nullptr;
    av_frame_copy_props(m_out, in);
    const int channels = in->ch_layout.nb_channels;
    if (in->format == AV_SAMPLE_FMT_FLT) {
        std::memcpy(m_out->data[0], in->data[0], size_t(in->nb_samples) * size_t(channels) * sizeof(float));
    } else {
        // Only the sample format changes: rate and layout stay, so no samples are held back.
        if (!m_swr || m_swrFormat != in->format || m_rate != in->sample_rate || m_channels != channels) {
            // Rebuilt when format, rate or channels change; m_rate and m_channels still hold the
            // previous frame's values here, as configure() runs only after conversion.
            swr_free(&m_swr);
            AVChannelLayout layout{};
            if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&layout, channels);
            else
                av_channel_layout_copy(&layout, &in->ch_layout);
            const int r = swr_alloc_set_opts2(&m_swr, &layout, AV_SAMPLE_FMT_FLT, in->sample_rate, &layout,
                                              AVSampleFormat(in->format), in->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&layout);
            if (r < 0 || !m_swr || swr_init(m_swr) < 0) {
                swr_free(&m_swr);
                return nullptr;
            }
            m_swrFormat = in->format;
        }
        if (swr_convert(m_swr, m_out->data, in->nb_samples, const_cast<const uint8_t**>(in->extended_data), in->nb_samples)
            != in->nb_samples)
            return nullptr;
    }
    configure(in->sample_rate, channels);
    process(reinterpret_cast<float*>(m_out->data[0]), in->nb_samples);
    return m_out;
}

void SoundLook::apply(float* samples, int count, int sampleRate, int channels)
{
    if (count <= 0 || sampleRate <= 0 || channels <= 0)
        return;
    configure(sampleRate, channels);
    process(samples, count);
}

void SoundLook::process(float* samples, int count)
{
    // Centre removal needs at least two channels and only touches the first two; mono passes
    // unchanged.
    if (m_settings.vocalMode != 0 && m_channels >= 2)
        removeCentre(samples, count);
    if (!m_filters.empty())
        equalise(samples, count);
    if (m_settings.rate > 0 && m_settings.rate != 100)
        shiftPitch(samples, count);
    if (m_settings.denoise)
        gate(samples, count);
}

// What both channels share cancels; what differs stays, at the same level in both.
void SoundLook::removeCentre(float* samples, int count)
{
    for (int i = 0; i < count; ++i) {
        float* s = samples + size_t(i) * size_t(m_channels);
        // L 0.6 and R 0.2 give side 0.2, so the pair becomes 0.2 and -0.2; equal L and R become
        // silence.
        const float side = (s[0] - s[1]) * 0.5f;
        s[0] = side;
        s[1] = -side;
    }
}

void SoundLook::equalise(float* samples, int count)
{
    for (size_t f = 0; f < m_filters.size(); ++f) {
        const Biquad& q = m_filters[f];
        for (int c = 0; c < m_channels; ++c) {
            double* st = &m_filterState[(f * size_t(m_channels) + size_t(c)) * 4];
            double x1 = st[0], x2 = st[1], y1 = st[2], y2 = st[3];
            for (int i = 0; i < count; ++i) {
                float& s = samples[size_t(i) * size_t(m_channels) + size_t(c)];
                const double x = s;
                // Direct Form I: the memory keeps the unclamped output, so the clamp on what is
                // written back never feeds later samples.
                const double y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                s = float(std::clamp(y, -1.0, 1.0));
            }
            st[0] = x1;
            st[1] = x2;
            st[2] = y1;
            st[3] = y2;
        }
    }
}

void SoundLook::gate(float* samples, int count)
{
    // Both 30 and -30 mean -30 dBFS; 0 means the default.
    const int level = m_settings.denoiseLevel == 0 ? kDefaultNoiseLevel : -std::abs(m_settings.denoiseLevel);
    const double threshold = std::pow(10.0, level / 20.0);
    // 100 blocks a second, 480 frames at 48000 Hz; a call's last block may be shorter, and a rate
    // under 100 gives one-frame blocks.
    const int block = std::max(1, m_rate / kGateBlocksPerSecond);
    for (int start = 0; start < count; start += block) {
        const int n = std::min(block, count - start);
        float* s = samples + size_t(start) * size_t(m_channels);
        double sum = 0;
        for (int i = 0; i < n * m_channels; ++i)
            sum += double(s[i]) * s[i];
        const float target = std::sqrt(sum / (n * m_channels)) >= threshold ? 1.0f : 0.0f;
        const float from = m_gateGain;
        for (int i = 0; i < n; ++i) {
            // The gain moves linearly from the previous block's decision and reaches the new one
            // on the last frame: from 1 to 0 over 480 frames, frame 0 gets 479/480.
            const float g = from + (target - from) * float(i + 1) / float(n);
            for (int c = 0; c < m_channels; ++c)
                s[size_t(i) * size_t(m_channels) + size_t(c)] *= g;
        }
        m_gateGain = target;
    }
}

// Two read heads run through a short delay line at the new pitch's speed, half a window
// apart; each fades out before it jumps back, so the length of the sound never changes.
void SoundLook::shiftPitch(float* samples, int count)
{
    // Each head's delay changes by about 1 - speed per frame, so at 150 % the delay shrinks by
    // about half a frame each frame and the head reads 1.5 frames per frame written.
    const double speed = m_settings.rate / 100.0;
    const double step = (1.0 - speed) / m_window;
    auto read = [&](int c, double delay) {
        // The newest frame is written before reading, so delay 0 reads it; one wrap suffices since
        // the delay stays below the window.
        double at = m_write - delay;
        while (at < 0)
            at += m_window;
        const int i0 = int(at) % m_window, i1 = (i0 + 1) % m_window;
        const double frac = at - std::floor(at);
        const float* d = m_delay.data();
        return d[size_t(i0) * size_t(m_channels) + size_t(c)] * (1 - frac) + d[size_t(i1) * size_t(m_channels) + size_t(c)] * frac;
    };
    for (int i = 0; i < count; ++i) {
        float* s = samples + size_t(i) * size_t(m_channels);
        std::memcpy(&m_delay[size_t(m_write) * size_t(m_channels)], s, size_t(m_channels) * sizeof(float));
        const double second = m_phase + 0.5 < 1 ? m_phase + 0.5 : m_phase - 0.5;
        // sin² of one phase plus sin² of a phase half a cycle on is 1, so the mix keeps its level;
        // each head is silent at phase 0 and 1, where its delay jumps.
        const double g1 = std::sin(M_PI * m_phase), g2 = std::sin(M_PI * second);
        // Keeping the farthest delay two frames inside the window leaves both interpolation taps
        // on frames written within the last window.
        const double limit = m_window - 2;
        for (int c = 0; c < m_channels; ++c)
            s[c] = float(read(c, m_phase * limit) * g1 * g1 + read(c, second * limit) * g2 * g2);
        m_write = (m_write + 1) % m_window;
        m_phase += step;
        m_phase -= std::floor(m_phase);
    }
}

} // namespace codrava
