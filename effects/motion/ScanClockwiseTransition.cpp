// Scan Clockwise transition: the ray of "Scan" turning clockwise. Its phases split at other
// sides of the same angles, its band is measured from the trailing edge and rounded to the
// nearest value, and the centre column is taken for the one right of it everywhere.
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

void CWatermarkMotioner::ScanClockwiseTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    WMScanFrame frame(*this, r);
    const int W = frame.Width(), H = frame.Height(), cx = frame.CentreX(), cy = frame.CentreY();

    const int V = m_variable.bEnter ? 255 : 0, S = 255 - V;
    const double s = 400 * e;
    double d = 270 + s;
    if (d > 360)
        d -= 360;
    double d2 = d - 40;
    if (d2 < 0)
        d2 += 360;
    const double kL = std::tan(d * kPi / 180), kT = std::tan(d2 * kPi / 180);

    // t runs from 0 at the trailing edge to 40 at the ray; both forms round to the nearest
    // value. The centre column is taken for the one right of it.
    using Shape = WMBandRamp::Shape;
    auto band = [cx, cy](WMBandRamp& ramp) {
        return [&ramp, cx, cy](int x, int y) { return ramp(x == cx ? 1 : x - cx, y - cy); };
    };
    if (d > 220) {
        // A: the band in the upper rows; A1 holds it right of the centre column while it leaves
        // the start, A2 fades it out left of it in the second lap.
        const bool firstLap = int(s) < 90;
        WMBandRamp upper(Region::UpperRows, d2, V, S, firstLap ? Shape::Linear : Shape::Complement, true);
        for (int y = 0; y < cy; ++y) {
            const int xL = frame.RowCrossing(kL, y), xT = frame.RowCrossing(kT, y);
            WMScanLine line(W);
            if (firstLap) {
                const int swept = std::max(xT, 0);
                line.Run(0, cx, S);
                if (swept > cx)
                    line.Run(cx, swept, V);
                line.Run(std::min(xL, W), W, S);
                line.Band(std::max(cx, swept), std::min(xL, W));
                frame.WriteRow(y, line, band(upper));
            } else {
                line.Run(0, xT, V);
                line.Run(cx, W, V);
                line.Run(std::min(xL, cx), cx, S);
                line.Band(std::max(xT, 0), std::min(xL, cx));
                frame.WriteRow(y, line, band(upper));
            }
        }
        frame.FillRows(cy, H, e > 0.5 ? V : S);
    } else if (d2 < 140) {
        // B: the band in the lower rows.
        for (int y = 0; y < cy; ++y) {
            frame.FillSpan(y, 0, cx, S);
            frame.FillSpan(y, cx, W, V);
        }
        WMBandRamp lower(Region::LowerRows, d2, V, S, Shape::Complement, true);
        for (int y = cy; y < H; ++y) {
            const int xL = frame.RowCrossing(kL, y), xT = std::min(frame.RowCrossing(kT, y), W);
            WMScanLine line(W);
            line.Run(0, xL, S);
            line.Run(xT, W, V);
            line.Band(std::max(xL, 0), xT);
            frame.WriteRow(y, line, band(lower));
        }
    } else if (d2 > 320) {
        // D: the band in the right columns.
        for (int y = 0; y < H; ++y)
            frame.FillSpan(y, 0, cx, S);
        WMBandRamp right(Region::RightColumns, d2, V, S, Shape::Linear, true);
        for (int x = cx; x < W; ++x) {
            const int yL = std::min(frame.ColumnCrossing(kL, x), H), yT = frame.ColumnCrossing(kT, x);
            WMScanLine line(H);
            line.Run(0, yT, V);
            line.Band(std::max(yT, 0), yL);
            line.Run(yL, H, S);
            frame.WriteColumn(x, line, band(right));
        }
    } else {
        // C: the band in the left columns.
        for (int y = 0; y < H; ++y)
            frame.FillSpan(y, cx, W, V);
        WMBandRamp left(Region::LeftColumns, d2, V, S, Shape::Complement, true);
        for (int x = 0; x < cx; ++x) {
            const int yL = frame.ColumnCrossing(kL, x), yT = std::min(frame.ColumnCrossing(kT, x), H);
            WMScanLine line(H);
            line.Run(0, yL, S);
            line.Band(std::max(yL, 0), yT);
            line.Run(yT, H, V);
            frame.WriteColumn(x, line, band(left));
        }
    }
    r.maskUsed = true;
}
