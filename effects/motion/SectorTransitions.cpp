// Sector transitions: a line pivoting about the bottom-left corner turns through 120 degrees
// with a 30-degree band behind it, whose values run linearly along each row.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"
#include "effects/motion/WMScanFrame.h"

#include <algorithm>
#include <cmath>

namespace {

using MotionConstants::kPi;

constexpr double kSixthOfPi = 0.5235987756666667; // kPi / 6
constexpr double kHalfPi = 1.570796327;
constexpr double kFlatTangent = 0.0001;
constexpr double kTan30 = 0.57735;

// The column where the line of tangent k crosses the row d pixels below the pivot (d < 0);
// a line lying along the bottom edge never crosses and leaves the row to its far end.
int crossing(double d, double k, int W)
{
    return std::fabs(k) > kFlatTangent ? WMMaskRule::TruncToInt(d / k) : W;
}

void sector(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& r, bool enter, bool clockwise)
{
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(motioner.Eased(motioner.CommonWindowProgress()));
    WMScanFrame frame(motioner, r);
    const int W = frame.Width(), H = frame.Height();

    // kA bounds the band on the left, kB on the right.
    double kA, kB;
    if (clockwise) {
        const double theta = 2 * e * kPi / 3 + kHalfPi;
        kA = std::tan(theta - kSixthOfPi);
        kB = std::tan(theta);
    } else {
        const double theta = -2 * e * kPi / 3;
        kA = std::tan(theta);
        kB = std::tan(theta + kSixthOfPi);
    }
    const int V0 = (enter == clockwise) ? 255 : 0, V1 = 255 - V0;
    const int c0 = WMMaskRule::TruncToInt(-H * kTan30 + 0.5);
    const bool multiply = r.maskUsed;
    const bool polygon = frame.HasPolygon();

    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        const double d = y - H;
        const int a = std::min(std::max(crossing(d, kA, W), c0), W);
        int b = crossing(d, kB, W);
        if (b < 0)
            b = W;
        b = std::min(b, W);
        WMMaskRule::PutRun(row, a, V0, multiply);
        WMMaskRule::PutRun(row + b, W - b, V1, multiply);
        if (b <= a)
            continue;
        // Carried by addition from the band's start, also over columns left of the mask.
        const double step = double(V1 - V0) / (b - a);
        double v = V0;
        for (int c = a; c < std::min(b, 0); ++c)
            v += step;
        for (int c = std::max(a, 0); c < b; ++c) {
            v += step;
            if (polygon && frame.Shows(c, y)) {
                row[c] = 255;
                continue;
            }
            // v stays between the two flat values, up to the rounding of the sum.
            const int q = std::min(int(v + 0.5), 255);
            row[c] = static_cast<unsigned char>(multiply ? WMMaskRule::Multiply(row[c], q) : q);
        }
    }
    r.maskUsed = true;
}

} // namespace

void CWatermarkMotioner::SectorClockwiseTrans()
{
    sector(*this, m_param.result, m_variable.bEnter, true);
}

void CWatermarkMotioner::SectorAntiClockwiseTrans()
{
    sector(*this, m_param.result, m_variable.bEnter, false);
}
