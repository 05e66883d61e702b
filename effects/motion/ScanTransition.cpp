// Scan transition: a ray from the centre turns anticlockwise from straight up through 400
// degrees with a 40-degree band trailing it. Each frame falls into one of five phases; the
// half or quadrant the band crosses is computed pixel by pixel, the rest filled in runs.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMBandRamp.h"
#include "effects/motion/WMMotionProgress.h"
#include "effects/motion/WMScanFrame.h"
#include "effects/motion/WMScanLine.h"

#include <algorithm>
#include <cmath>

namespace {

using MotionConstants::kPi;
using Region = WMScanLine::Region;

} // namespace

void CWatermarkMotioner::ScanTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    WMScanFrame frame(*this, r);
    const int W = frame.Width(), H = frame.Height(), cx = frame.CentreX(), cy = frame.CentreY();

    const int V = m_variable.bEnter ? 255 : 0, S = 255 - V;
    const double s = 400 * e;
    double d = 270 - s;
    if (d < 0)
        d += 360;
    double d2 = d + 40;
    if (d2 > 360)
        d2 -= 360;
    const double kL = std::tan(d * kPi / 180), kT = std::tan(d2 * kPi / 180);

    // t runs from 0 at the ray to 40 at the trailing edge; the rounded form is taken in the
    // upper rows, the plain one in the right columns, the complement elsewhere.
    using Shape = WMBandRamp::Shape;
    auto band = [cx, cy](WMBandRamp& ramp) {
        return [&ramp, cx, cy](int x, int y) { return ramp(x - cx, y - cy); };
    };
    if (d2 > 220) {
        // A: the band in the upper rows; A1 holds it left of the centre column while it leaves
        // the start, A2 fades it out right of it in the second lap.
        const bool firstLap = int(s) < 90;
        WMBandRamp upper(Region::UpperRows, d, S, V, Shape::Linear, true);
        for (int y = 0; y < cy; ++y) {
            const int xL = frame.RowCrossing(kL, y), xT = std::min(frame.RowCrossing(kT, y), W);
            WMScanLine line(W);
            if (firstLap) {
                line.Run(0, xL, S);
                if (xT < cx)
                    line.Run(xT, cx, V);
                line.Run(cx, W, S);
                line.Band(std::max(xL, 0), std::min(xT, cx));
            } else {
                line.Run(0, cx, V);
                line.Run(cx, xL, S);
                line.Run(xT, W, V);
                line.Band(std::max(cx, xL), xT);
            }
            frame.WriteRow(y, line, band(upper));
        }
        frame.FillRows(cy, H, e > 0.5 ? V : S);
    } else if (d < 140) {
        // B: the band in the lower rows.
        for (int y = 0; y < cy; ++y) {
            frame.FillSpan(y, 0, cx, V);
            frame.FillSpan(y, cx, W, S);
        }
        WMBandRamp lower(Region::LowerRows, d, S, V, Shape::Complement, false);
        for (int y = cy; y < H; ++y) {
            const int xL = std::min(frame.RowCrossing(kL, y), W), xT = frame.RowCrossing(kT, y);
            WMScanLine line(W);
            line.Run(0, xT, V);
            line.Run(xL, W, S);
            line.Band(std::max(xT, 0), xL);
            frame.WriteRow(y, line, band(lower));
        }
    } else if (d > 320) {
        // D: the band in the right columns.
        for (int y = 0; y < H; ++y)
            frame.FillSpan(y, 0, cx, V);
        WMBandRamp right(Region::RightColumns, d, S, V, Shape::Linear, false);
        for (int x = cx; x < W; ++x) {
            const int yL = frame.ColumnCrossing(kL, x), yT = std::min(frame.ColumnCrossing(kT, x), H);
            WMScanLine line(H);
            line.Run(0, yL, S);
            line.Band(std::max(yL, 0), yT);
            line.Run(yT, H, V);
            frame.WriteColumn(x, line, band(right));
        }
    } else {
        // C: the band in the left columns.
        for (int y = 0; y < H; ++y)
            frame.FillSpan(y, cx, W, S);
        WMBandRamp left(Region::LeftColumns, d, S, V, Shape::Complement, false);
        for (int x = 0; x < cx; ++x) {
            const int yL = std::min(frame.ColumnCrossing(kL, x), H), yT = frame.ColumnCrossing(kT, x);
            WMScanLine line(H);
            line.Run(0, yT, V);
            line.Band(std::max(yT, 0), yL);
            line.Run(yL, H, S);
            frame.WriteColumn(x, line, band(left));
        }
    }
    r.maskUsed = true;
}
