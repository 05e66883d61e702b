// Sweep transition: a line through the centre turns clockwise from the vertical like a clock
// hand with two ends, through 200 degrees, with a soft edge 20 degrees wide behind it.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMBandRamp.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"
#include "effects/motion/WMScanFrame.h"
#include "effects/motion/WMScanLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using MotionConstants::kPi;

constexpr int kTurn = 200;
constexpr int kSoftEdge = 20;

// How far the hand must turn from the vertical before one of its ends reaches a pixel with
// the ratio dy / dx on the given side of the centre, in [0, 180).
double handAngleOfRatio(bool left, bool upper, double ratio)
{
    double phi = std::atan(ratio) * 180 / kPi;
    if (left)
        phi += 180;
    else if (upper)
        phi += 360;
    double delta = phi - 90;
    while (delta < 0)
        delta += 180;
    while (delta >= 180)
        delta -= 180;
    return delta;
}

// The vertical itself, and the centre with it, is where the hand starts.
double handAngle(int dx, int dy)
{
    return dx == 0 ? 0 : handAngleOfRatio(dx < 0, dy < 0, double(dy) / dx);
}

// Branches of the soft edge's look-up: the four quarters about the centre.
int quarter(int dx, int dy)
{
    return (dx < 0 ? 0 : 2) + (dy < 0 ? 0 : 1);
}

// The first index of [from, to) where the monotone predicate turns true, or `to`.
template<typename Predicate>
int firstWhere(int from, int to, Predicate&& holds)
{
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (holds(mid))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

// The same, starting from a guess and widening the search from there, so that a good guess
// costs a few evaluations.
template<typename Predicate>
int firstWhereNear(int from, int to, int guess, Predicate&& holds)
{
    if (from >= to)
        return to;
    const int g = std::clamp(guess, from, to - 1);
    if (holds(g)) {
        int hi = g;
        for (int step = 1; hi > from; step = step < (1 << 29) ? step * 2 : step) {
            const int probe = std::max(from, hi - step);
            if (!holds(probe))
                return firstWhere(probe + 1, hi, holds);
            hi = probe;
        }
        return from;
    }
    int lo = g;
    for (int step = 1;; step = step < (1 << 29) ? step * 2 : step) {
        const int probe = lo + std::min(step, to - lo);
        if (probe >= to || holds(probe))
            return firstWhere(lo + 1, probe, holds);
        lo = probe;
    }
}

} // namespace

void CWatermarkMotioner::SweepTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    WMScanFrame frame(*this, r);
    const int W = frame.Width(), H = frame.Height(), cx = frame.CentreX(), cy = frame.CentreY();
    const int R = m_variable.bEnter ? 255 : 0, U = 255 - R;
    const int theta = WMMaskRule::TruncToInt(kTurn * e);
    const double passed = theta - kSoftEdge; // pixels at or below this angle are reached

    // The soft edge's value by the hand angle: a is how far the pixel lies ahead of the
    // trailing line; above the centre a hand short of a quarter turn rounds to the nearest.
    auto softValue = [&](double delta, bool upper) {
        double v = std::clamp(R + (U - R) * (delta - passed) / kSoftEdge, 0.0, 255.0);
        if (upper && theta < 90)
            v += 0.5;
        return std::min(WMMaskRule::TruncToInt(v), 255);
    };
    WMBandRamp ramp([&](int branch, double ratio) {
        const bool left = branch < 2, upper = (branch & 1) == 0;
        return softValue(handAngleOfRatio(left, upper, ratio), upper);
    });

    // Where the hand at the trailing line and at the leading line crosses a row, as guesses.
    const double kPassed = std::tan((passed + 90) * kPi / 180), kTheta = std::tan((theta + 90) * kPi / 180);
    auto crossing = [&](double k, int dy) { return WMScanLine::Crossing(WMScanLine::Quotient(dy, k) + cx); };

    // Along a row the hand angle rises (upper rows) or falls (lower rows) within each side of
    // the centre column, so each side is a run of one value, the soft edge, and the other.
    for (int y = 0; y < H; ++y) {
        const int dy = y - cy;
        const bool rising = dy < 0;
        // Upper rows start the right side at the centre column, lower rows end the left side
        // there; the centre row has the centre on its own between two flat sides.
        const int c0 = std::min(cx, W), c1 = std::min(cx + 1, W);
        const std::pair<int, int> sides[3] = {{0, dy > 0 ? c1 : c0}, {dy > 0 ? c1 : c0, dy == 0 ? c1 : W}, {c1, W}};
        auto delta = [&](int x) { return handAngle(x - cx, dy); };
        auto soft = [&](int x, int) {
            const int dx = x - cx;
            return dx == 0 ? softValue(0, dy < 0) : ramp.Lookup(quarter(dx, dy), double(dy) / dx);
        };
        for (int k = 0; k < (dy == 0 ? 3 : 2); ++k) {
            const int from = sides[k].first, to = sides[k].second;
            WMScanLine line(W);
            const int atPassed = crossing(kPassed, dy), atTheta = crossing(kTheta, dy);
            if (rising) {
                const int bandStart = firstWhereNear(from, to, atPassed, [&](int x) { return delta(x) > passed; });
                const int bandEnd = firstWhereNear(bandStart, to, atTheta, [&](int x) { return delta(x) >= theta; });
                line.Run(from, bandStart, R);
                line.Band(bandStart, bandEnd);
                line.Run(bandEnd, to, U);
            } else {
                const int bandStart = firstWhereNear(from, to, atTheta, [&](int x) { return delta(x) < theta; });
                const int bandEnd = firstWhereNear(bandStart, to, atPassed, [&](int x) { return delta(x) <= passed; });
                line.Run(from, bandStart, U);
                line.Band(bandStart, bandEnd);
                line.Run(bandEnd, to, R);
            }
            frame.WriteRow(y, line, soft);
        }
    }
    r.maskUsed = true;
}
