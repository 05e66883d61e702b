// Cross grating: forty stripes slide in from the left and the right by turns, and bars of the
// same thickness slide in from the top and the bottom by turns over them. The grating always
// replaces what the mask held.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cstring>

namespace {

void fill(unsigned char* row, int from, int to, int v)
{
    if (to > from)
        std::memset(row + from, v, std::size_t(to - from));
}

} // namespace

void CWatermarkMotioner::CrossGratingTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const int W = std::max(r.maskWidth, 0), H = r.maskHeight;
    // Under forty rows there is no stripe, and nothing to count the bars by.
    if (H < 40)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const bool enter = m_variable.bEnter;
    const int R = enter ? 255 : 0, U = 255 - R;
    const int h = H / 40;
    const int bars = W / h;
    const bool leftover = W % h > 0;
    const int n = std::clamp(WMMaskRule::TruncToInt(W * e), 0, W);
    const int w = std::clamp(WMMaskRule::TruncToInt(H * e), 0, H);
    // The leftover strip continues the alternation as one more bar, cut at the right edge.
    const bool leftoverUp = bars % 2 == 1;
    const int leftoverFront = leftoverUp ? H - w : w;

    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        // Odd stripes come from the right; the rows below the fortieth stripe are an even one.
        const bool oddStripe = y < 40 * h && (y / h) % 2 == 1;
        if (oddStripe) {
            fill(row, 0, W - n, U);
            fill(row, W - n, W, R);
        } else {
            fill(row, 0, n, R);
            fill(row, n, W, U);
        }
        if (w >= 1 && y < w)
            for (int k = 0; k < bars; k += 2)
                fill(row, k * h, k * h + h, R);
        if (leftover) {
            if (y >= leftoverFront)
                fill(row, bars * h, W, leftoverUp ? R : U);
            else if (!enter)
                fill(row, bars * h, W, leftoverUp ? U : R);
        }
        if (w >= 1 && y >= H - w)
            for (int k = 1; k < bars; k += 2)
                fill(row, k * h, k * h + h, R);
    }
    r.maskUsed = true;
}
