#pragma once

#include "effects/motion/MotionExport.h"

#include <cstdint>

namespace WM_MN {

// The layer's life on the timeline, in microseconds. The trims are carried for the playback.
struct WM_MOTION_EXPORT WMMediaParam
{
    std::uint64_t mediaStart = 0;
    std::uint64_t mediaDuration = 0;
    std::uint64_t mediaTrimLeft = 0;
    std::uint64_t mediaTrimRight = 0;
};

} // namespace WM_MN
