// Triangle erase and staircase: a hard front from the left edge to the right, shaped as an
// arrow head or as twelve steps.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

void CWatermarkMotioner::TriangleEraseTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0;
    const int c = H >> 1;
    const double travel = e * (double(W) + H - c);
    const double lower = travel + c;
    for (int y = 0; y < H; ++y) {
        const double front = y < c ? (y - c) + travel : lower - y;
        const int L = std::clamp(WMMaskRule::TruncToInt(front), 0, std::max(W, 0));
        WMMaskRule::PutSplit(r.mask + std::size_t(y) * std::size_t(r.maskStride), W, L, A, 255 - A, r.maskUsed);
    }
    r.maskUsed = true;
}

void CWatermarkMotioner::StaircaseTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0;
    // Eleven bands of q rows, the twelfth takes what is left; each lags the one above by q.
    const int q = H / 11;
    const double D = e * (11.0 * q + W);
    for (int y = 0; y < H; ++y) {
        const int band = q > 0 ? std::min(y / q, 11) : 11;
        int L = WMMaskRule::TruncToInt(D - double(band) * q);
        if (L < 0)
            L = 0;
        // The last column always keeps B.
        if (L >= W)
            L = W - 1;
        WMMaskRule::PutSplit(r.mask + std::size_t(y) * std::size_t(r.maskStride), W, L, A, 255 - A, r.maskUsed);
    }
    r.maskUsed = true;
}
