#pragma once

#include <QByteArray>

// A sine tone in any of the packed sample formats, the same in every channel, continuous across
// the blocks it is asked for.
class ToneGenerator
{
public:
    ToneGenerator(double frequency, double amplitude, int sampleFormat, int sampleRate, int channels);

    static int bytesPerSample(int sampleFormat);
    // Appends the next `frames` frames to `out`.
    void generate(int frames, QByteArray &out);

private:
    int m_sampleFormat;
    int m_channels;
    double m_amplitude;
    // The phase turns by a fixed rotation each sample: no trigonometry per sample.
    double m_cos;
    double m_sin;
    double m_stepCos;
    double m_stepSin;
    qint64 m_frames = 0;
};
