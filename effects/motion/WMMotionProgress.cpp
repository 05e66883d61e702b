/*
 * Derives progress windows from the motion settings and frame rate, and turns motion times into
 * shares that are eased, snapped or clamped to [0, 1] before use.
 */
#include "effects/motion/WMMotionProgress.h"

#include "effects/motion/WMMotionVariable.h"

#include <algorithm>
#include <cmath>

std::uint64_t WMMotionProgress::FrameLength(float frameRate)
{
    if (!(std::fabs(frameRate) >= 0.0001f))
        return 0;
    // At 30 frames a second, one frame is 1001000 / 30 = 33366 µs after truncation.
    const float length = 1001000.0f / frameRate;
    if (!(length >= 0.0f) || !std::isfinite(length))
        return 0;
    return static_cast<std::uint64_t>(length);
}

double WMMotionProgress::CommonWindow(const WM_MN::WMMotionVariable& variable, float frameRate)
{
    if (!(std::fabs(frameRate) >= 0.0001f))
        return 0;
    const std::uint64_t window = variable.overlap + variable.duration;
    const std::uint64_t frame = FrameLength(frameRate);
    // The window less one frame: 1,000,000 µs at 30 fps gives 966634.
    return window > frame ? static_cast<double>(window - frame) : 0.0;
}

double WMMotionProgress::FullWindow(const WM_MN::WMMotionVariable& variable)
{
    return static_cast<double>(variable.overlap + variable.duration);
}

double WMMotionProgress::ContinuousWindow(std::uint64_t duration, std::uint64_t frameDuration)
{
    return duration > frameDuration ? static_cast<double>(duration - frameDuration) : 0.0;
}

double WMMotionProgress::TextWindow(std::uint64_t duration)
{
    return static_cast<double>(duration);
}

double WMMotionProgress::Linear(std::uint64_t motionTime, double window)
{
    // A window of 0, a negative window or one that is no number counts as finished.
    if (!(window > 0))
        return 1.0;
    return std::min(1.0, static_cast<double>(motionTime) / window);
}

double WMMotionProgress::Ease(double p, double acceleration)
{
    // The acceleration comes from stored settings; a broken one must not turn into a size.
    const double a = std::isfinite(acceleration) ? acceleration : 0.0;
    // Acceleration 0 is linear and 1 is p²; with acceleration 1, p = 0.5 gives 0.25.
    return (1 - a) * p + a * p * p;
}

double WMMotionProgress::SnapCommon(double e)
{
    // Unlike ClampNegative, small positive shares below kSnap also become 0.
    if (e < kSnap)
        e = 0;
    if (e > 1 || std::fabs(e - 1) < kSnap)
        e = 1;
    return e;
}

double WMMotionProgress::ClampNegative(double e)
{
    if (e < 0)
        e = 0;
    if (e > 1 || std::fabs(e - 1) < kSnap)
        e = 1;
    return e;
}

double WMMotionProgress::ClampPlain(double e)
{
    return std::clamp(e, 0.0, 1.0);
}

double WMMotionProgress::SCurve(double q)
{
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, since the factor is one half over atan 2.
    return std::atan(4 * (q - 0.5)) * 0.45161051262942514 + 0.5;
}
