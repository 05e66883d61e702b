#pragma once

#include <cstdint>

namespace WM_MN {
struct WMMotionVariable;
}

// The progress rule the motions share: a window length T on one of four time bases, the
// linear progress p = min(1, motionTime / T), the easing with the acceleration a, and the
// bounds the members put on the eased value.
//
// Window lengths are doubles; a window of zero or less length (a window no longer than one
// frame) gives p = 1, so no motion ever divides by it or sees a wrapped length.
class WMMotionProgress
{
public:
    static constexpr double kSnap = 0.0001;

    // One frame at the given rate, 1001000 / rate in single precision: 40040 at 25.
    // 0 when the rate is too small to give one.
    static std::uint64_t FrameLength(float frameRate);

    // overlap + duration − one frame; 0 without a usable frame rate.
    static double CommonWindow(const WM_MN::WMMotionVariable& variable, float frameRate);
    // overlap + duration, no frame subtracted.
    static double FullWindow(const WM_MN::WMMotionVariable& variable);
    // duration − frameDuration: one period of a continuous motion less its last frame.
    static double ContinuousWindow(std::uint64_t duration, std::uint64_t frameDuration);
    // duration, for the text motions.
    static double TextWindow(std::uint64_t duration);

    static double Linear(std::uint64_t motionTime, double window);
    // (1 − a)·p + a·p²; a value of a that is no number counts as 0.
    static double Ease(double p, double acceleration);

    // Below 0.0001 becomes 0; above 1 or within 0.0001 of 1 becomes 1.
    static double SnapCommon(double e);
    // Below 0 becomes 0 (a small positive value stays); the upper snap of SnapCommon.
    static double ClampNegative(double e);
    // Clamped to [0, 1], no snapping.
    static double ClampPlain(double e);
    // atan(4·(q − 0.5)) / (2·atan 2) + 0.5: 0, 0.5 and 1 at q = 0, 0.5 and 1, steep in the middle.
    static double SCurve(double q);
};
