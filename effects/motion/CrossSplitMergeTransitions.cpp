// Cross split and merge: a cross through the centre grows over the frame, or four corner
// blocks grow until the cross between them is gone.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

// The cross is rows [y0, y1) and columns [x0, x1); the four corner blocks are the rest.
void fillCross(WM_MN::WMMotionChangeParam& r, int x0, int x1, int y0, int y1, int cross, int corner)
{
    for (int y = 0; y < r.maskHeight; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        if (y >= y0 && y < y1)
            WMMaskRule::PutRun(row, r.maskWidth, cross, r.maskUsed);
        else
            WMMaskRule::PutBand(row, r.maskWidth, x0, x1, cross, corner, r.maskUsed);
    }
    r.maskUsed = true;
}

} // namespace

void CWatermarkMotioner::CrossSplitTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    const int cw = std::max(r.maskWidth, 0) >> 1, ch = std::max(r.maskHeight, 0) >> 1;
    fillCross(r, WMMaskRule::TruncToInt((1 - e) * cw), WMMaskRule::TruncToInt((1 + e) * cw),
              WMMaskRule::TruncToInt((1 - e) * ch), WMMaskRule::TruncToInt((1 + e) * ch), A, 255 - A);
}

void CWatermarkMotioner::CrossMergeTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    const int W = std::max(r.maskWidth, 0), H = std::max(r.maskHeight, 0);
    const int LW = std::clamp(WMMaskRule::TruncToInt(W * (1 - e)), 0, W);
    const int LH = std::clamp(WMMaskRule::TruncToInt(H * (1 - e)), 0, H);
    fillCross(r, (W - LW) >> 1, (W + LW) >> 1, (H - LH) >> 1, (H + LH) >> 1, 255 - A, A);
}
