#pragma once

#include "effects/motion/WMMotionChangeParam.h"

namespace WM_MN {

// The block one motioner works on for one frame: the layer's own values, the result the
// motioners accumulate, the neighbouring layers and the times.
struct WM_MOTION_EXPORT WMMotionerParam
{
    WMMotionChangeParam source;
    WMMotionChangeParam result;
    WMMotionChangeParam* prevParam = nullptr;
    WMMotionChangeParam* nextParam = nullptr;
    std::uint64_t motionTime = 0;
    std::uint64_t mediaDuration = 0;
    std::uint64_t frameDuration = 0;
};

} // namespace WM_MN
