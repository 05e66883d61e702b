// Motions during the layer's life, once per period of the motion's window: each adds
// to what the earlier motioners of the layer left in the result.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/MotionHelpers.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cmath>

namespace {

// Goes 0 -> -0.05 -> 0.05 -> 0 over one period.
double triangleWave(double e)
{
    if (e < 0.25)
        return -0.2 * e;
    if (e < 0.75)
        return 0.2 * (e - 0.5);
    return -0.2 * (e - 1);
}

// Three gravity arcs peaking at 0.25, 0.65 and 0.9, touching 0 at 0, 0.5, 0.8 and 1.
double jumpHeight(double e)
{
    auto upTo = [e](double edge) { return e < edge || std::fabs(e - edge) < 0.0001; };
    if (upTo(0.25))
        return 2.45 * e - 4.9 * e * e;
    if (upTo(0.5))
        return 0.30625 - 4.9 * (e - 0.25) * (e - 0.25);
    if (upTo(0.65))
        return 1.47 * (e - 0.5) - 4.9 * (e - 0.5) * (e - 0.5);
    if (upTo(0.8))
        return 0.11025 - 4.9 * (e - 0.65) * (e - 0.65);
    if (upTo(0.9))
        return 0.9800000000000001 * (e - 0.8) - 4.9 * (e - 0.8) * (e - 0.8);
    return 0.04900000000000001 - 4.9 * (e - 0.9) * (e - 0.9);
}

// One period carries the layer by its own size plus the frame; once it has left the
// frame on one side it comes back in from the other.
double rollBack(double pos, double size, double e)
{
    const double v = pos - e * (size + 1);
    return v < -size ? v + size + 1 : v;
}

double rollOn(double pos, double size, double e)
{
    const double v = pos + e * (size + 1);
    return v > 1 ? v - 1 - size : v;
}

} // namespace

void CWatermarkMotioner::RotateMotion()
{
    if (m_variable.duration == 0)
        return;
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    r.angle = (int(360 * e) % 360 + r.angle) % 360;
}

void CWatermarkMotioner::EnlargedMotion()
{
    if (m_variable.duration == 0)
        return;
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double p = double(m_param.motionTime % m_variable.duration) / double(m_variable.duration);
    const double e = WMMotionProgress::SnapCommon(Eased(p));
    // From 80 % to 112 % of the size, about the centre.
    const double k = (0.4 * e + 1) * 0.8;
    r.x -= (k * r.width - r.width) * 0.5;
    r.y -= (k * r.height - r.height) * 0.5;
    r.width *= k;
    r.height *= k;
}

void CWatermarkMotioner::ClockwiseRotateZoomInMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    r.x += (1 - e) * 0.25 * r.width;
    r.y += (1 - e) * 0.25 * r.height;
    r.width = (e + 1) * 0.5 * r.width;
    r.height = (e + 1) * 0.5 * r.height;
    r.angle += int(360 * e);
}

void CWatermarkMotioner::Down1Motion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    // Drops into place during the first tenth, then bounces out.
    const double d = 10 * e <= 1 ? 10 * e * 0.3 - 0.3 : (1 - e) * std::sin((e - 0.1) * 9.42) * 0.5;
    r.y += d;
}

void CWatermarkMotioner::Down2Motion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double p = ContinuousProgress();
    r.alpha = int(r.alpha * p);
    r.y += (1 - p) * -0.3;
}

void CWatermarkMotioner::ExpansionMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    r.alpha = int(r.alpha * e);
    const double E = e / -0.2 + 1;
    if (E >= 0) {
        // A strip a fifth as high through the middle slides in from the left...
        r.x -= 0.2 * E * r.width;
        r.y += 0.4 * r.height;
        r.height *= 0.2;
    } else {
        // ...and opens to the full height about the middle.
        const double l = (e - 0.2) / 0.8;
        r.y += (1 - l) * 0.4 * r.height;
        r.height = (0.8 * l + 0.2) * r.height;
    }
}

void CWatermarkMotioner::FadeMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.alpha = int(r.alpha * WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::SwingMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.x += triangleWave(WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::BreathMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    // Frame fractions, not fractions of the layer: the centre stays where it is.
    const double w = triangleWave(WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
    r.x += w;
    r.y += w;
    r.width = std::max(0.0, r.width - 2 * w);
    r.height = std::max(0.0, r.height - 2 * w);
}

void CWatermarkMotioner::FlickerMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.alpha = int(r.alpha * (std::fabs(1 - 2 * WMMotionProgress::SnapCommon(Eased(ContinuousProgress()))) * 0.5 + 0.5));
}

void CWatermarkMotioner::JumpMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.y -= jumpHeight(WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::RollLeftMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.x = rollBack(r.x, r.width, WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::RollRightMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.x = rollOn(r.x, r.width, WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::RollUpMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.y = rollBack(r.y, r.height, WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::RollDownMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.y = rollOn(r.y, r.height, WMMotionProgress::SnapCommon(Eased(ContinuousProgress())));
}

void CWatermarkMotioner::BounceMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    const double s = std::sin(MotionConstants::kTwoPi * e);
    // Squash and stretch: width × height stays what it was for a full-frame layer.
    r.height -= e > 0.5 ? 0.1 * s : 0.2 * s;
    // A layer squashed to no height has no reciprocal width: it keeps its width.
    if (r.height != 0) {
        r.width = 1 / r.height;
        r.x += (1 - r.width) * 0.5;
    }
    r.y += 0.2 * s;
}

void CWatermarkMotioner::TestMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    r.x += MotionHelpers::jitterStep(DrawJitter()) * 0.01;
    r.y += MotionHelpers::jitterStep(DrawJitter()) * 0.01;
}

void CWatermarkMotioner::KeyFrameMotion() {}
