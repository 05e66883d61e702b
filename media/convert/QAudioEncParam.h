#pragma once

namespace RN_MEDIA_COM {

// Audio encoding of a conversion's output.
struct QAudioEncParam
{
    int m_audioCodecId = 0; // -1: the output has no audio
    int m_sampleRate = 0; // 0 hands over 44100
    int m_channels = 0; // 0 hands over 2
    int m_audioBitrate = 0;
    int m_audioQuality = 0; // other than 0 and -1: quality instead of the bit rate
    int m_bitsPerSample = 0; // 16, 24 or 32 choose a sample-format class
};

} // namespace RN_MEDIA_COM
