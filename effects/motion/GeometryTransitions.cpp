// Transitions that move, scale, turn or fade the whole layer: they change only the
// placement, opacity and angle in the result, on top of what earlier motioners left.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/MotionHelpers.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

using MotionConstants::kPi;

// Leaves the result exactly as the earlier motioners left it.
void CWatermarkMotioner::NormalMotion() {}

void CWatermarkMotioner::TestTrans() {}

// Entering, x runs from one frame width to the right of its place back to it; leaving, from its
// place to one frame width to the left. For example, entering at e = 0.25 gives x + 0.75.
void CWatermarkMotioner::PushLeftTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    r.x = m_variable.bEnter ? r.x + 1 - e : r.x - e;
}

void CWatermarkMotioner::PushRightTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    r.x = m_variable.bEnter ? r.x - 1 + e : r.x + e;
}

void CWatermarkMotioner::PushUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    r.y = m_variable.bEnter ? r.y + 1 - e : r.y - e;
}

void CWatermarkMotioner::PushDownTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    r.y = m_variable.bEnter ? r.y - 1 + e : r.y + e;
}

void CWatermarkMotioner::RotateSwitchTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    // m is the extra turn in degrees: entering it falls from 100 to 0 over the second half after a
    // hidden first half; leaving it rises from 0 to 100 over the first half before a hidden second
    // half.
    int m = 0;
    if (m_variable.bEnter) {
        if (e < 0.5)
            r.alpha = 0;
        else
            m = int((1 - e) * 200);
    } else {
        if (e < 0.5)
            m = int(e * 200);
        else
            r.alpha = 0;
    }

    const int W = r.maskWidth;
    const int H = r.maskHeight;
    // Half the layer's size in pixels, truncated and then halved by the shift.
    const int hw = WMMaskRule::TruncToInt(r.width * W) >> 1;
    const int hh = WMMaskRule::TruncToInt(r.height * H) >> 1;
    // A layer under two pixels wide has no direction to its centre, and a frame without
    // height no row to put it on: such a layer keeps its place and only turns.
    if (hw != 0 && H > 0) {
        // The direction from the layer's top-left corner to its centre, in degrees, plus the turn
        // m.
        double a = std::atan(double(hh) / double(hw)) / kPi * 180 + m;
        // At exactly 90 degrees the tangent below has no finite value, so 91 stands in for it.
        if (std::fabs(a - 90) < 0.0001)
            a = 91;
        const double t = std::tan(kPi * a / 180);
        // b is the half-diagonal times |cos a|; the sign flip restores cos a past 90 degrees. b·t
        // is then the half-diagonal times sin a, so the new centre lies on a circle about the old
        // top-left corner. With m = 0 the centre comes back to where it was.
        double b = std::sqrt(double(std::int64_t(hw) * hw + std::int64_t(hh) * hh) / (t * t + 1));
        if (a > 90)
            b = -b;
        const double xOld = r.x;
        const double cx = b + r.x * W;
        r.x = (cx - hw) / W;
        r.y = (std::fabs((cx - xOld * W) * t + r.y * H) - hh) / H;
    }
    r.angle += m;
}

void CWatermarkMotioner::StorageTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    // k = 1 is the stored state: a box 0.2 of the width, centred across the layer, and 0.04 of the
    // height, set 1.2 heights down, below the layer's old bottom. k = 0 leaves the layer
    // unchanged.
    double k;
    if (m_variable.bEnter) {
        if (e < 0.5) {
            r.alpha = 0;
            k = 0;
        } else {
            k = 2 * (1 - e);
        }
    } else {
        if (e > 0.5) {
            r.alpha = 0;
            k = 0;
        } else {
            k = 2 * e;
        }
    }
    const double w = r.width;
    const double h = r.height;
    r.x += 0.4 * k * w;
    r.y += 1.2 * k * h;
    r.width = w * (1 - 0.8 * k);
    r.height = h * (1 - 0.96 * k);
}

void CWatermarkMotioner::ZoomTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    double k;
    if (m_variable.bEnter) {
        if (e < 0.5) {
            r.alpha = 0;
            return;
        }
        // Half the time the layer is hidden; otherwise it shrinks about its centre. For example,
        // entering at e = 0.75 gives k = 0.48 and a width of 0.52 of the layer. At k = 0.96 only 4
        // % of the size remains.
        k = 2 * (1 - e) * 0.96;
    } else {
        if (e >= 0.5) {
            r.alpha = 0;
            return;
        }
        k = 2 * e * 0.96;
    }
    r.x += 0.5 * k * r.width;
    r.y += 0.5 * k * r.height;
    r.width -= k * r.width;
    r.height -= k * r.height;
}

void CWatermarkMotioner::FadeTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    // Entering stays transparent until 0.6 and then ramps over the last 40 %, so e = 0.8 gives f =
    // 0.5. Leaving ramps down over the first 40 %.
    double f = 0;
    if (m_variable.bEnter) {
        if (e > 0.6)
            f = (e - 0.6) * 2.5;
    } else {
        if (e < 0.4)
            f = 1 - 2.5 * e;
    }
    r.alpha = int(r.alpha * std::clamp(f, 0.0, 1.0));
}

void CWatermarkMotioner::FadeRotateTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    double s;
    if (m_variable.bEnter) {
        s = 0.5 * e + 0.5;
        // Entering replaces the angle with one running from -90 to 0 while the scale grows from
        // half to full. Leaving adds up to 90 to the angle.
        r.angle = int(90 * e - 90);
        r.alpha = int(r.alpha * e);
    } else {
        s = 1 - 0.5 * e;
        r.angle = int(r.angle + 90 * e);
        r.alpha = int(r.alpha * (1 - e));
    }
    r.x += (1 - s) * r.width * 0.5;
    r.y += (1 - s) * r.height * 0.5;
    r.width *= s;
    r.height *= s;
}

void CWatermarkMotioner::PressTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    if (m_variable.bEnter) {
        // Entering at e = 0 sits a whole frame above its place.
        r.y = r.y + e - 1;
    } else {
        // The top reaches the bottom edge as the height shrinks to nothing.
        r.y += (1 - r.y) * e;
        r.height -= e * r.height;
    }
}

// The flips squeeze the layer to a line through the middle of the frame and open it
// again; returns the squeeze factor, or a negative value while the layer is hidden.
static double flipFactor(bool enter, double f)
{
    // The two ranges leave a hidden gap between 0.45 and 0.55. For example, entering at f = 0.775
    // gives 0.5.
    if (enter)
        return f < 0.55 ? -1 : (f - 0.55) / 0.45;
    return f > 0.45 ? -1 : (0.45 - f) / 0.45;
}

void CWatermarkMotioner::FlipHTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double c = flipFactor(m_variable.bEnter, std::min(1.0, WMMotionProgress::SCurve(FullWindowProgress())));
    if (c < 0) {
        r.alpha = 0;
        return;
    }
    r.width *= c;
    // Moves x toward 0.5 by the squeezed share: with c = 0.5 and x = 0.2, x becomes 0.35.
    r.x += (1 - c) * (0.5 - r.x);
}

void CWatermarkMotioner::FlipVTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double c = flipFactor(m_variable.bEnter, std::min(1.0, WMMotionProgress::SCurve(FullWindowProgress())));
    if (c < 0) {
        r.alpha = 0;
        return;
    }
    r.height *= c;
    r.y += (1 - c) * (0.5 - r.y);
}

void CWatermarkMotioner::TwirlTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double g = WMMotionProgress::SnapCommon(WMMotionProgress::SCurve(CommonWindowProgress()));
    double k;
    if (m_variable.bEnter) {
        if (g <= 0.5) {
            r.alpha = 0;
            return;
        }
        k = 2 * (g - 0.5) * 0.95 + 0.05;
    } else {
        if (g >= 0.5) {
            r.alpha = 0;
            return;
        }
        k = 1 - 2 * g * 0.95;
    }
    // Five full turns over the window, replacing any earlier angle; g = 1 gives 1800, a whole
    // number of turns.
    r.angle = int(1800 * g + 0.5);
    MotionHelpers::scaleAboutCentre(r, k);
}
