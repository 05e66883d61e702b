// Diamond transitions: a diamond of the frame's aspect, centred on the frame, grows from
// nothing until its edges pass through the corners ("Diamond Out") or shrinks back ("Diamond In").
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

void diamond(WM_MN::WMMotionChangeParam& r, double g, int outer, int inner)
{
    const int W = r.maskWidth, H = r.maskHeight;
    // The diamond's slope is rows per column: no frame, no slope.
    if (W <= 0 || H <= 0)
        return;
    const int halfW = W >> 1, halfH = H >> 1;
    const double V = double(H) / W;
    const int B = WMMaskRule::TruncToInt((halfW * V + H) * g);
    const int top = std::max(0, halfH - B);
    const int bottom = std::min(H, halfH + B);
    const std::size_t stride = std::size_t(r.maskStride);
    // Rows beyond the band take the outer value over the whole stride.
    WMMaskRule::PutRun(r.mask, int(std::size_t(top) * stride), outer, r.maskUsed);
    for (int y = top; y < bottom; ++y) {
        const double d = y < halfH ? (1 - g) * H - y : y - g * H;
        const int m = std::clamp(WMMaskRule::TruncToInt(d / V), 0, halfW);
        WMMaskRule::PutBand(r.mask + std::size_t(y) * stride, W, m, W - m, inner, outer, r.maskUsed);
    }
    WMMaskRule::PutRun(r.mask + std::size_t(bottom) * stride, int(std::size_t(H - bottom) * stride), outer,
                       r.maskUsed);
    r.maskUsed = true;
}

} // namespace

void CWatermarkMotioner::DiamondOutTrans()
{
    if (!m_param.result.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int shown = m_variable.bEnter ? 255 : 0;
    diamond(m_param.result, e, 255 - shown, shown);
}

void CWatermarkMotioner::DiamondInTrans()
{
    if (!m_param.result.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int shown = m_variable.bEnter ? 255 : 0;
    diamond(m_param.result, 1 - e, shown, 255 - shown);
}
