// Row and column through transitions: parallel bands each filled from one end, the end
// alternating from band to band.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cstdint>

void CWatermarkMotioner::RowThroughTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int W = std::max(r.maskWidth, 0), H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
    // Six bands; the last takes the remainder, and every row when the frame is under six high.
    const int b = H / 6;
    const int revealed = std::clamp(WMMaskRule::TruncToInt(W * e), 0, W);
    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        const int band = b > 0 ? std::min(y / b, 5) : 5;
        if (band % 2 == 0)
            WMMaskRule::PutSplit(row, W, revealed, A, B, r.maskUsed);
        else
            WMMaskRule::PutSplit(row, W, W - revealed, B, A, r.maskUsed);
    }
    r.maskUsed = true;
}

void CWatermarkMotioner::ColThroughTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const int W = r.maskWidth, H = r.maskHeight;
    // No rows to count strips against, or a frame too tall for one strip: nothing to draw.
    if (!r.mask || H <= 0 || W <= 0)
        return;
    const std::int64_t strips = std::int64_t(6) * W / H;
    if (strips < 1)
        return;
    const int n = int(strips);
    const int q = W / n;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
    const int o = std::clamp(WMMaskRule::TruncToInt(e * H), 0, H);
    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        const int even = y < o ? A : B;
        const int odd = y >= H - o ? A : B;
        if (even == odd || q == 0) {
            // Every strip alike, or all columns in the last strip.
            WMMaskRule::PutRun(row, W, q == 0 && (n - 1) % 2 == 1 ? odd : even, r.maskUsed);
            continue;
        }
        for (int s = 0; s < n; ++s) {
            const int from = s * q, width = s == n - 1 ? W - from : q;
            WMMaskRule::PutRun(row + from, width, s % 2 == 0 ? even : odd, r.maskUsed);
        }
    }
    r.maskUsed = true;
}
