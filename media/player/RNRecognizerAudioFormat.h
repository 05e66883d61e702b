#pragma once

#include <QMetaType>

// The format of raw audio pushed into a recognizer.
struct RNRecognizerAudioFormat {
    int m_sampleFormat = 0; // 0 unsigned 8-bit, 1 signed 16-bit, 2 signed 32-bit, 3 float, 4 double
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_channelLayout = 0; // channel mask; 0 keeps the library's default
};

Q_DECLARE_METATYPE(RNRecognizerAudioFormat)
