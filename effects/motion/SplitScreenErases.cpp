// Split-screen erases: the frame cut into two halves, each swept its own way. These run on the
// whole window, no frame taken off it.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

// The row offset is multiplied in size_t, so a large row times stride is not computed in int.
unsigned char* rowAt(WM_MN::WMMotionChangeParam& r, int y)
{
    return r.mask + std::size_t(y) * std::size_t(r.maskStride);
}

} // namespace

void CWatermarkMotioner::LInsertUpREraseRightTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
    const int c = W >> 1;
    // In the first 45 % of the window, rows above M take edge 0 and the rest take the centre
    // column. M = 2(0.5 - e)H, so with H = 100 and e = 0.2, rows 0 to 59 take edge 0; at e = 0.45
    // only the top tenth does.
    if (e <= 0.45) {
        // The entering layer slides up from one frame height below while its half is revealed.
        if (m_variable.bEnter)
            r.y += (0.45 - e) / 0.45;
        const int M = WMMaskRule::TruncToInt(((0.5 - e) * H) * 2);
        for (int y = 0; y < H; ++y)
            WMMaskRule::PutSplit(rowAt(r, y), W, y < M ? 0 : c, A, B, r.maskUsed);
    } else {
        // The edge holds at the centre column until 0.55, then moves linearly to W at e = 1. With
        // W = 200, c = 100 and e = 0.775: 0.225 × 100 / 0.45 + 100 = 150.
        const int edge = e <= 0.55 ? c : WMMaskRule::TruncToInt(((e - 0.55) * (W - c)) / 0.45 + c);
        for (int y = 0; y < H; ++y)
            WMMaskRule::PutSplit(rowAt(r, y), W, edge, A, B, r.maskUsed);
    }
    r.maskUsed = true;
}

void CWatermarkMotioner::LEraseDownREraseUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
    const int c = W >> 1;
    // D grows from the top and U shrinks from the bottom. With H = 100 and e = 0.3, D = 30 and U =
    // 70, so left rows 0 to 29 and right rows 70 to 99 take A.
    const int D = WMMaskRule::TruncToInt(e * H), U = WMMaskRule::TruncToInt((1 - e) * H);
    for (int y = 0; y < H; ++y)
        WMMaskRule::PutSplit(rowAt(r, y), W, c, y < D ? A : B, y >= U ? A : B, r.maskUsed);
    r.maskUsed = true;
}

void CWatermarkMotioner::UEraseRightDEraseLeftTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
    // The upper half splits at R = eW with A first; the lower half splits at K = (1 - e)W with the
    // two values swapped.
    const int R = WMMaskRule::TruncToInt(e * W), K = WMMaskRule::TruncToInt((1 - e) * W);
    for (int y = 0; y < H; ++y) {
        // With an odd H, the extra middle row falls to the lower half.
        if (y < (H >> 1))
            WMMaskRule::PutSplit(rowAt(r, y), W, R, A, B, r.maskUsed);
        else
            WMMaskRule::PutSplit(rowAt(r, y), W, K, B, A, r.maskUsed);
    }
    r.maskUsed = true;
}
