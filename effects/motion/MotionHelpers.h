#pragma once

#include "effects/motion/WMMotionChangeParam.h"

// Small steps that several motion families take alike.
namespace MotionHelpers {

// Scales the layer by k about its own centre.
inline void scaleAboutCentre(WM_MN::WMMotionChangeParam& r, double k)
{
    r.x += (r.width - k * r.width) * 0.5;
    r.y += (r.height - k * r.height) * 0.5;
    r.width *= k;
    r.height *= k;
}

// A jitter draw, a whole number from 0 to 20, as a step of -1.0 to 1.0 in tenths.
inline double jitterStep(int draw)
{
    return (draw - 10) / 10.0;
}

} // namespace MotionHelpers
