// Sweep transition: a line through the centre turns clockwise from the vertical like a clock
// hand with two ends, through 200 degrees, with a soft edge 20 degrees wide behind it.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"
#include "effects/motion/WMScanFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using MotionConstants::kPi;

constexpr int kTurn = 200;
constexpr int kSoftEdge = 20;

// How far the hand must turn from the vertical before one of its ends reaches the pixel, in
// [0, 180). The vertical itself, and the centre with it, is where the hand starts.
double handAngle(int dx, int dy)
{
    if (dx == 0)
        return 0;
    double phi = std::atan(double(dy) / dx) * 180 / kPi;
    if (dx < 0)
        phi += 180;
    else if (dy < 0)
        phi += 360;
    double delta = phi - 90;
    while (delta < 0)
        delta += 180;
    while (delta >= 180)
        delta -= 180;
    return delta;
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

    // Along a row the hand angle rises (upper rows) or falls (lower rows) within each side of
    // the centre column, so each side is a run of one value, the soft edge, and the other.
    for (int y = 0; y < H; ++y) {
        const int dy = y - cy;
        const bool rising = dy < 0;
        // Upper rows start the right side at the centre column, lower rows end the left side
        // there; the centre row has the centre on its own between two flat sides.
        const int c0 = std::min(cx, W), c1 = std::min(cx + 1, W);
        const std::pair<int, int> sides[3] = {{0, dy > 0 ? c1 : c0}, {dy > 0 ? c1 : c0, dy == 0 ? c1 : W}, {c1, W}};
        const bool rounded = theta < 90 && dy < 0;
        auto delta = [&](int x) { return handAngle(x - cx, dy); };
        auto soft = [&](int x, int) {
            const double a = delta(x) - passed;
            double v = std::clamp(R + (U - R) * a / kSoftEdge, 0.0, 255.0);
            if (rounded)
                v += 0.5;
            return std::min(WMMaskRule::TruncToInt(v), 255);
        };
        for (int k = 0; k < (dy == 0 ? 3 : 2); ++k) {
            const int from = sides[k].first, to = sides[k].second;
            WMScanLine line(W);
            if (rising) {
                const int bandStart = firstWhere(from, to, [&](int x) { return delta(x) > passed; });
                const int bandEnd = firstWhere(bandStart, to, [&](int x) { return delta(x) >= theta; });
                line.Run(from, bandStart, R);
                line.Band(bandStart, bandEnd);
                line.Run(bandEnd, to, U);
            } else {
                const int bandStart = firstWhere(from, to, [&](int x) { return delta(x) < theta; });
                const int bandEnd = firstWhere(bandStart, to, [&](int x) { return delta(x) <= passed; });
                line.Run(from, bandStart, U);
                line.Band(bandStart, bandEnd);
                line.Run(bandEnd, to, R);
            }
            frame.WriteRow(y, line, soft);
        }
    }
    r.maskUsed = true;
}
