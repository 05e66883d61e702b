// Arround Zoom In: four bars run along the frame edges, each from its own corner and all in
// the same turning sense, into a closed ring; after a pause a rectangle grows in the ring's
// interior until it fills it.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

constexpr double kRingClosed = 0.45;
constexpr double kCentreStarts = 0.55;

// Columns [0, a), [b, c) and [d, W) take the piece value P, the others the background O;
// every pixel is written or multiplied once.
void putRow(unsigned char* row, int W, int a, int b, int c, int d, int P, int O, bool multiply)
{
    a = std::clamp(a, 0, W);
    d = std::clamp(d, a, W);
    b = std::clamp(b, a, d);
    c = std::clamp(c, b, d);
    WMMaskRule::PutRun(row, a, P, multiply);
    WMMaskRule::PutRun(row + a, b - a, O, multiply);
    WMMaskRule::PutRun(row + b, c - b, P, multiply);
    WMMaskRule::PutRun(row + c, d - c, O, multiply);
    WMMaskRule::PutRun(row + d, W - d, P, multiply);
}

} // namespace

void CWatermarkMotioner::ArroundZoomInTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const int W = std::max(r.maskWidth, 0), H = std::max(r.maskHeight, 0);
    const int P = m_variable.bEnter ? 255 : 0, O = 255 - P;
    const int q = std::min(W, H) >> 2;
    const bool multiply = r.maskUsed;
    const auto rowAt = [&r](int y) { return r.mask + std::size_t(y) * std::size_t(r.maskStride); };

    if (e < kRingClosed) {
        // Left bar down from the top-left corner, top bar leftwards from the top-right one,
        // bottom bar rightwards from the bottom-left one, right bar up from the bottom-right one.
        const int cy = WMMaskRule::TruncToInt((H - q) * e / kRingClosed);
        const int cx = WMMaskRule::TruncToInt((W - q) * e / kRingClosed);
        for (int y = 0; y < H; ++y) {
            const int leftEnd = y < cy ? q : (y >= H - q ? cx : 0);
            const int rightStart = y < q ? W - cx : (y >= H - cy ? W - q : W);
            putRow(rowAt(y), W, leftEnd, leftEnd, leftEnd, rightStart, P, O, multiply);
        }
    } else {
        int x0 = q, x1 = q, y0 = H, y1 = H; // no centre rectangle while the ring holds
        if (e > kCentreStarts) {
            const int gx = WMMaskRule::TruncToInt((W - 2 * q) * (e - kCentreStarts) / kRingClosed);
            const int gy = WMMaskRule::TruncToInt((H - 2 * q) * (e - kCentreStarts) / kRingClosed);
            x0 = q + ((W - 2 * q) - gx) / 2;
            y0 = q + ((H - 2 * q) - gy) / 2;
            x1 = x0 + gx;
            y1 = y0 + gy;
        }
        for (int y = 0; y < H; ++y) {
            if (y < q || y >= H - q)
                putRow(rowAt(y), W, W, W, W, W, P, O, multiply);
            else if (y >= y0 && y < y1)
                putRow(rowAt(y), W, q, x0, x1, W - q, P, O, multiply);
            else
                putRow(rowAt(y), W, q, q, q, W - q, P, O, multiply);
        }
    }
    r.maskUsed = true;
}
