#pragma once

#include <cstdint>

// The type field of a capture message body.
enum CaptureMessageType : int32_t {
    CaptureMessageNewSegment = 1,
    CaptureMessageEndSegment = 2,
    CaptureMessageFrameData = 3,
    CaptureMessagePlayState = 4
};
