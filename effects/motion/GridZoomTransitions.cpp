// Grid zoom transitions: square cells over the frame, each with a centred square that grows
// ("Grid Zoom In") or shrinks ("Grid Zoom Out"); the last column and row of cells are cut from
// the pattern's top-left corner.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <vector>

namespace {

void gridZoom(WM_MN::WMMotionChangeParam& r, double e, bool enter, bool zoomIn)
{
    const int W = r.maskWidth, H = r.maskHeight;
    // A frame without rows has no cell side to divide by.
    if (W < 40 || H <= 0)
        return;
    const int s = std::min(W / 20, H);
    const int R = enter ? 255 : 0, U = 255 - R;
    const int background = zoomIn ? U : R;
    const int square = zoomIn ? R : U;
    const int q = std::clamp(WMMaskRule::TruncToInt(s * (zoomIn ? e : 1 - e)), 0, s) & ~1;
    const int o = (s - q) >> 1;

    // The pattern has two kinds of rows, repeated cell by cell along the frame.
    std::vector<unsigned char> plain(std::size_t(W), static_cast<unsigned char>(background));
    std::vector<unsigned char> crossed(plain);
    for (int x = 0; x < W; ++x) {
        const int inCell = x % s;
        if (inCell >= o && inCell < o + q)
            crossed[std::size_t(x)] = static_cast<unsigned char>(square);
    }
    for (int y = 0; y < H; ++y) {
        const int inCell = y % s;
        const bool throughSquare = inCell >= o && inCell < o + q;
        WMMaskRule::PutRow(r.mask + std::size_t(y) * std::size_t(r.maskStride),
                           throughSquare ? crossed.data() : plain.data(), W, r.maskUsed);
    }
    r.maskUsed = true;
}

} // namespace

void CWatermarkMotioner::GridZoomInTrans()
{
    if (!m_param.result.mask)
        return;
    gridZoom(m_param.result, WMMotionProgress::ClampNegative(Eased(CommonWindowProgress())), m_variable.bEnter, true);
}

void CWatermarkMotioner::GridZoomOutTrans()
{
    if (!m_param.result.mask)
        return;
    gridZoom(m_param.result, WMMotionProgress::ClampNegative(Eased(CommonWindowProgress())), m_variable.bEnter,
             false);
}
