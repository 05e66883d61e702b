// Text slides: a text layer drops, rises or slides in by half a frame, or leaves the same way,
// on the text time base (the window is the motion's own duration). Alpha is left unclamped
// here: the combiner bounds the layer's opacity once, after every motioner of the frame.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <cmath>

namespace {

using WM_MN::WMMotionChangeParam;

// The "1" enters: fade up by 100 levels while moving half a frame in the first tenth, then
// wobble into place. sign is +1 for the slides that move towards growing coordinates.
void slideOneEnter(WMMotionChangeParam& r, double& axis, double b, double sign)
{
    if (b < 0.1) {
        if (sign > 0)
            axis = axis + 10 * b * 0.5 - 0.5;
        else
            axis = axis + 0.5 - 10 * b * 0.5;
        r.alpha = WMMaskRule::TruncToInt(r.alpha + (b * 100 * 10 - 100 + 0.5));
    } else {
        axis = axis + (1 - b) * std::sin((b - 0.1) * (16 * sign)) * 0.03125;
    }
}

// The "1" exits: back off by 0.02 of the frame, then leave by half a frame. sign is +1 for the
// exits that leave towards smaller coordinates.
void slideOneExit(WMMotionChangeParam& r, double& axis, double e, double sign, bool fades)
{
    if (e < 0.5) {
        axis = axis + 2 * e * (0.02 * sign);
    } else {
        axis = axis + (e - 0.5) * 2 * (-0.52 * sign) + 0.02 * sign;
        if (fades)
            r.alpha = WMMaskRule::TruncToInt(r.alpha * (1 - e) * 2);
    }
}

// The common rule's eased and snapped progress over the text window.
double easedProgress(const CWatermarkMotioner& motioner)
{
    return WMMotionProgress::SnapCommon(motioner.Eased(motioner.TextProgress()));
}

} // namespace

// The "1" enters move on the plain progress b, the exits and the "2" slides on the eased one.
void CWatermarkMotioner::DownUp1Enter()
{
    if (m_variable.duration != 0)
        slideOneEnter(m_param.result, m_param.result.y, TextProgress(), 1);
}

void CWatermarkMotioner::UpDown1Enter()
{
    if (m_variable.duration != 0)
        slideOneEnter(m_param.result, m_param.result.y, TextProgress(), -1);
}

void CWatermarkMotioner::ToRight1Enter()
{
    if (m_variable.duration != 0)
        slideOneEnter(m_param.result, m_param.result.x, TextProgress(), 1);
}

void CWatermarkMotioner::ToLeft1Enter()
{
    if (m_variable.duration != 0)
        slideOneEnter(m_param.result, m_param.result.x, TextProgress(), -1);
}

// A separate row with the use-mask flag, but the same slide; it never writes the mask.
void CWatermarkMotioner::TextTestMotion1()
{
    DownUp1Enter();
}

void CWatermarkMotioner::DownUp1Exit()
{
    if (m_variable.duration != 0)
        slideOneExit(m_param.result, m_param.result.y, easedProgress(*this), 1, false);
}

void CWatermarkMotioner::UpDown1Exit()
{
    if (m_variable.duration != 0)
        slideOneExit(m_param.result, m_param.result.y, easedProgress(*this), -1, false);
}

void CWatermarkMotioner::ToRight1Exit()
{
    if (m_variable.duration != 0)
        slideOneExit(m_param.result, m_param.result.x, easedProgress(*this), 1, true);
}

void CWatermarkMotioner::ToLeft1Exit()
{
    if (m_variable.duration != 0)
        slideOneExit(m_param.result, m_param.result.x, easedProgress(*this), -1, true);
}

// The "2" slides move by half a frame while fading linearly.
void CWatermarkMotioner::DownUp2Enter()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.y = m_param.result.y + 0.5 * e - 0.5;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * e);
}

void CWatermarkMotioner::DownUp2Exit()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.y = m_param.result.y - 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * (1 - e));
}

void CWatermarkMotioner::UpDown2Enter()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.y = m_param.result.y + 0.5 - 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * e);
}

void CWatermarkMotioner::UpDown2Exit()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.y = m_param.result.y + 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * (1 - e));
}

void CWatermarkMotioner::ToRight2Enter()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.x = m_param.result.x + 0.5 * e - 0.5;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * e);
}

void CWatermarkMotioner::ToRight2Exit()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.x = m_param.result.x - 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * (1 - e));
}

void CWatermarkMotioner::ToLeft2Enter()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.x = m_param.result.x + 0.5 - 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * e);
}

void CWatermarkMotioner::ToLeft2Exit()
{
    if (m_variable.duration == 0)
        return;
    const double e = easedProgress(*this);
    m_param.result.x = m_param.result.x + 0.5 * e;
    m_param.result.alpha = WMMaskRule::TruncToInt(m_param.result.alpha * (1 - e));
}
