/*
 * Plain aggregate of one motioner's settings with in-class defaults, so a value-initialised
 * instance has zero times and acceleration, nLoopCount 1, bEnter true and no shape picture.
 */
#pragma once

#include "effects/motion/MotionExport.h"

#include <cstdint>

namespace WM_MN {

// The timing of one motioner; all times in microseconds.
struct WM_MOTION_EXPORT WMMotionVariable
{
    bool bTransition = false;
    bool bEnter = true;
    std::uint64_t overlap = 0;
    bool bLoop = false;
    int nLoopCount = 1;
    std::uint64_t startTime = 0;
    std::uint64_t duration = 0;
    double acceleration = 0;
    std::uint64_t delay = 0;
    bool bFromEnd = false;
    int shapeWidth = 0;
    int shapeHeight = 0;
    const unsigned char* shapePicture = nullptr;
    int shapeStride = 0;
};

} // namespace WM_MN
