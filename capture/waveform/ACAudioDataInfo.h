#pragma once

#include <cstdint>

// One waveform block handed to a recording: a copied 16-bit sample block (44-byte header,
// then the values) and the value its producer passes with it, half the frame's sample rate.
struct ACAudioDataInfo
{
    uint8_t* data = nullptr; // allocated with new[]; the waveform store takes it
    int count = 0;
};
