#pragma once

#include <cstdint>

// One block of interleaved samples of a segment. The samples point into the received message:
// valid only during the callback that receives the record.
struct CMCaptureFrameData
{
    enum FrameType : int32_t { Audio = 2 };

    int64_t value = 0;
    int32_t frameType = Audio;
    const uint8_t *samples = nullptr;
    int32_t byteCount = 0;
};
