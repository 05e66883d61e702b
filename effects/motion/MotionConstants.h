#pragma once

// Constants of the motion families that were worked out once and are written as the double
// values the arithmetic gave, so that every build truncates at the same places.
namespace MotionConstants {

// π and 2π to nine decimals, as the motions convert degrees with them.
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;

// 0.5 / tan 1.2: the steep time curve of the second test wipe runs from 0 to 1.
constexpr double kTanCurveScale = 0.1943897846841025;

// "Warp" and "Warp Zoom" divide by these differences, as the double arithmetic gives them.
constexpr double kWarpRiseSpan = 0.029999999999999916; // 0.7 - 0.67
constexpr double kWarpFallSpan = 0.30000000000000004;  // 1 - 0.7
constexpr double kWarpZoomSpan = 0.43999999999999995;  // 0.94 - 0.5

} // namespace MotionConstants
