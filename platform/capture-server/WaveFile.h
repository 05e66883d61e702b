#pragma once

#include <QByteArray>
#include <QString>

// The samples of a WAV file as they are stored, with their format in the capture channel's
// terms: packed sample format code, rate, channels.
class WaveFile
{
public:
    // False with a reason when the file cannot be read or its samples have no format code.
    bool load(const QString &path, QString *error);

    int sampleFormat() const { return m_sampleFormat; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    int bytesPerFrame() const { return m_bytesPerFrame; }
    const QByteArray &samples() const { return m_samples; }

private:
    int m_sampleFormat = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bytesPerFrame = 0;
    QByteArray m_samples;
};
