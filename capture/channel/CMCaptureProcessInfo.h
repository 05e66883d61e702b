#pragma once

#include <cstdint>

// The process that produces a new segment. The identifier points into the received message:
// valid only during the callback that receives the record.
struct CMCaptureProcessInfo
{
    int32_t processId = 0;
    const char *bundleIdentifier = nullptr;
};
