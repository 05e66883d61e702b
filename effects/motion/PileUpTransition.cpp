// Pile up: ten slabs fall one after another from the top edge onto a pile growing from the
// bottom edge; each fall takes a shorter share of the progress, having less height to fall.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

// 10/55, 9/55, …, 1/55 as the stored doubles, so the stage sums fall where they always have.
constexpr double kShares[10] = {0.18181818181818182, 0.16363636363636364, 0.14545454545454545, 0.12727272727272726,
                                0.10909090909090909, 0.09090909090909091, 0.07272727272727272, 0.05454545454545454,
                                0.03636363636363636, 0.01818181818181818};

} // namespace

void CWatermarkMotioner::PileUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int W = r.maskWidth, H = std::max(r.maskHeight, 0);
    const int R = m_variable.bEnter ? 255 : 0, U = 255 - R;

    // The slab now falling, and how far through its share the progress is.
    double x = e;
    int landed = 0;
    for (;; ++landed) {
        x -= kShares[landed];
        if (!(x > 0) || landed == 9)
            break;
    }
    const double share = kShares[landed];
    const int g = H / 10;
    const int free = H - landed * g;
    const int F = std::clamp(WMMaskRule::TruncToInt(free * (x + share) / share), 0, H);
    const int slabTop = std::max(0, F - g);

    for (int y = 0; y < H; ++y) {
        const bool reached = (y >= slabTop && y < F) || y >= free;
        WMMaskRule::PutRun(r.mask + std::size_t(y) * std::size_t(r.maskStride), W, reached ? R : U, r.maskUsed);
    }
    r.maskUsed = true;
}
