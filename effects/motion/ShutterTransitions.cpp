// Shutter transitions: blades across the frame open from their top row or left column, the
// strip left over at the bottom or right opening like a blade cut short.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <vector>

void CWatermarkMotioner::HorizontalShutterTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    if (H < 24)
        return;
    const int R = m_variable.bEnter ? 255 : 0;
    const int b = H / 12;
    // The remainder strip is shorter than a blade, so its opening is the blade's, cut by its end.
    const int k = std::max(0, WMMaskRule::TruncToInt(e * b));
    for (int y = 0; y < H; ++y)
        WMMaskRule::PutRun(r.mask + std::size_t(y) * std::size_t(r.maskStride), W, y % b < k ? R : 255 - R,
                           r.maskUsed);
    r.maskUsed = true;
}

void CWatermarkMotioner::VerticalShutterTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int W = r.maskWidth, H = r.maskHeight;
    if (W < 32)
        return;
    const int R = m_variable.bEnter ? 255 : 0;
    const int c = W / 16;
    const int k = std::max(0, WMMaskRule::TruncToInt(e * c));
    std::vector<unsigned char> pattern(std::size_t(W), static_cast<unsigned char>(255 - R));
    for (int x = 0; x < W; ++x)
        if (x % c < k)
            pattern[std::size_t(x)] = static_cast<unsigned char>(R);
    for (int y = 0; y < H; ++y)
        WMMaskRule::PutRow(r.mask + std::size_t(y) * std::size_t(r.maskStride), pattern.data(), W, r.maskUsed);
    r.maskUsed = true;
}
