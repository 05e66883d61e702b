#pragma once

#include <cstdint>

// The sample format of a segment, as the capture server announces it.
struct CMCaptureAudioFormat
{
    int32_t sampleFormat = -1; // the codec library's packed sample formats; -1 unknown
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t channelLayout = 0; // the codec library's channel bits; 0 not given
};
