// Oblique row split: a band between two lines rising at 10 degrees opens from the centre line,
// each edge softened by a short ramp.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

constexpr double kSlope = 0.17632698; // rows per column
constexpr double kShift = 5.671281842404379; // columns per row, 1 / kSlope
constexpr int kUpperRamp = 5;

} // namespace

void CWatermarkMotioner::ObliqueRowSplitTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    const int W = std::max(r.maskWidth, 0), H = r.maskHeight;
    const bool enter = m_variable.bEnter;
    const int A = enter ? 255 : 0, B = 255 - A;
    const int s1 = enter ? 51 : -51, s2 = enter ? -44 : 44;
    const bool multiply = r.maskUsed;
    const double D = (H >> 1) + (W >> 1) * kSlope;
    double xu = D * (1 - e) / kSlope;
    double xd = D * (1 + e) / kSlope;
    for (int y = 0; y < H; ++y, xu -= kShift, xd -= kShift) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        const int au = WMMaskRule::TruncToInt(xu + 0.5), ad = WMMaskRule::TruncToInt(xd + 0.5);
        const int xl = std::clamp(au, 0, W), xr = std::max(std::clamp(ad, 0, W), xl);

        // Upper ramp [upperFrom, xl), reaching A in its last column.
        int upperFrom = xl, upperValue = 0;
        if (au >= 0 && au < W) {
            upperFrom = std::max(0, xl - kUpperRamp);
            upperValue = xl <= kUpperRamp - 1 ? B + (kUpperRamp - xl) * s1 / kUpperRamp : B + s1;
            upperValue = std::clamp(upperValue, 0, 255);
        }
        // Lower ramp [xr, lowerTo), starting one step away from A.
        int lowerTo = xr, lowerValue = 0;
        if (ad >= 0 && ad < W) {
            lowerTo = std::min(W, WMMaskRule::TruncToInt(xr + kShift));
            lowerValue = xr <= 5 ? WMMaskRule::TruncToInt((kShift - xr) * s2 / kShift + A) : A + s2;
            lowerValue = std::clamp(lowerValue, 0, 255);
        }

        WMMaskRule::PutRun(row, upperFrom, B, multiply);
        for (int x = upperFrom, v = upperValue; x < xl; ++x, v += s1)
            WMMaskRule::Put(row[x], v, multiply);
        WMMaskRule::PutRun(row + xl, xr - xl, A, multiply);
        for (int x = xr, v = lowerValue; x < lowerTo; ++x, v += s2)
            WMMaskRule::Put(row[x], v, multiply);
        WMMaskRule::PutRun(row + lowerTo, W - lowerTo, B, multiply);
    }
    r.maskUsed = true;
}
