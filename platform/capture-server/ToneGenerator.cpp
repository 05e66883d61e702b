/*
 * Produces a sine tone by turning a unit vector (m_cos, m_sin) through a fixed angle per frame and
 * writing its sine, scaled by the amplitude, as little-endian samples. The constructor derives
 * that angle from frequency / sampleRate, and each generate call appends whole frames to the
 * caller's buffer, writing the same sample to every channel. The phase carries over from one call
 * to the next, so consecutive blocks join without a jump. The format codes 0 to 4 are 8-bit
 * unsigned, 16-bit and 32-bit signed integers, float and double.
 */
#include "platform/capture-server/ToneGenerator.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

// Clamping the amplitude to [0, 1] keeps the integer conversions in range: at 1.0 a 16-bit peak is
// 32767. The phase starts at sine 0, so the first frame is silence.
ToneGenerator::ToneGenerator(double frequency, double amplitude, int sampleFormat, int sampleRate, int channels)
    : m_sampleFormat(sampleFormat)
    , m_channels(channels)
    , m_amplitude(std::clamp(amplitude, 0.0, 1.0))
    , m_cos(1.0)
    , m_sin(0.0)
    , m_stepCos(std::cos(2 * M_PI * frequency / sampleRate))
    , m_stepSin(std::sin(2 * M_PI * frequency / sampleRate))
{
}

// An unknown code gives width 0, so generate grows the buffer by nothing and writes no samples.
int ToneGenerator::bytesPerSample(int sampleFormat)
{
    switch (sampleFormat) {
    case 0: return 1;
    case 1: return 2;
    case 2:
    case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

void ToneGenerator::generate(int frames, QByteArray &out)
{
    const int width = bytesPerSample(m_sampleFormat);
    qsizetype at = out.size();
    out.resize(at + qsizetype(frames) * m_channels * width);
    char *data = out.data();
    for (int frame = 0; frame < frames; ++frame) {
        const double value = m_amplitude * m_sin;
        for (int channel = 0; channel < m_channels; ++channel, at += width) {
            switch (m_sampleFormat) {
            // 8-bit samples are unsigned with 128 as silence: value -1 gives 1 and +1 gives 255.
            case 0: data[at] = char(quint8(std::lround(128 + value * 127))); break;
            case 1: qToLittleEndian(qint16(std::lround(value * 32767)), data + at); break;
            case 2: qToLittleEndian(qint32(std::llround(value * 2147483647.0)), data + at); break;
            case 3: qToLittleEndian(float(value), data + at); break;
            case 4: qToLittleEndian(value, data + at); break;
            }
        }
        // Angle addition: the new sine needs the old cosine, so the new cosine waits in c until
        // m_sin is updated.
        const double c = m_cos * m_stepCos - m_sin * m_stepSin;
        m_sin = m_sin * m_stepCos + m_cos * m_stepSin;
        m_cos = c;
        // Keeps the rotation on the unit circle over hours of samples.
        if ((++m_frames & 0xFFFF) == 0) {
            // This renormalises every 65536 frames, about 1.5 s at 44100 Hz.
            const double norm = std::sqrt(m_cos * m_cos + m_sin * m_sin);
            m_cos /= norm;
            m_sin /= norm;
        }
    }
}
