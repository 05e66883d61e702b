// Round zoom transitions: a disc about the centre of the frame grows from nothing until it
// covers the corners, or shrinks from there to nothing, with a feathered ring at its edge.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"
#include "effects/motion/WMScanFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The largest k ≥ 0 with k² ≤ m, for 0 ≤ m < 2^62.
std::int64_t isqrt(std::int64_t m)
{
    std::int64_t k = std::int64_t(std::sqrt(double(m)));
    while (k > 0 && k * k > m)
        --k;
    while ((k + 1) * (k + 1) <= m)
        ++k;
    return k;
}

// How far from the centre column a row's pixels reach with dx² ≤ m, or dx² < m when strict;
// -1 when none does.
std::int64_t reach(std::int64_t m, bool strict)
{
    if (strict)
        --m;
    return m < 0 ? -1 : isqrt(m);
}

void roundZoom(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& r, bool enter, bool growing)
{
    if (!r.mask)
        return;
    WMScanFrame frame(motioner, r);
    const int W = frame.Width(), H = frame.Height();
    const double e = WMMotionProgress::SnapCommon(motioner.Eased(motioner.CommonWindowProgress()));

    const int R = enter ? 255 : 0, U = 255 - R;
    const int O = growing ? U : R, I = growing ? R : U;
    const std::int64_t cx = frame.CentreX(), cy = frame.CentreY();
    const int t = WMMaskRule::TruncToInt(0.15 * std::min(W, H));
    // The full radius reaches past the corners by the feather width; it is worked out in single
    // precision because the ring values depend on where it truncates.
    const float half = std::sqrt(float(cy * cy) + float(cx) * float(cx));
    const std::int64_t D = std::int64_t(half + float(t));
    const std::int64_t radius = std::int64_t(double(D) * (growing ? e : 1 - e));
    const std::int64_t inner = std::max<std::int64_t>(radius - t, 0);
    const std::int64_t r2 = radius * radius, r02 = inner * inner;
    const bool multiply = r.maskUsed;

    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        const std::int64_t dy2 = (y - cy) * (y - cy);
        // Columns with |x − cx| ≤ kIn are inner, up to kRing ring, beyond it outer. The growing
        // disc's ring includes its circle, the shrinking one's does not.
        const std::int64_t kRing = reach(r2 - dy2, !growing);
        const std::int64_t kIn = reach(r02 - dy2, true);
        if (kRing < 0) {
            WMMaskRule::PutRun(row, W, O, multiply);
            continue;
        }
        const auto column = [&](std::int64_t x) { return int(std::clamp<std::int64_t>(x, 0, W)); };
        const int ringStart = column(cx - kRing), ringEnd = column(cx + kRing + 1);
        const int innerStart = kIn < 0 ? ringEnd : column(cx - kIn);
        const int innerEnd = kIn < 0 ? ringEnd : column(cx + kIn + 1);

        WMMaskRule::PutRun(row, ringStart, O, multiply);
        WMMaskRule::PutRun(row + innerStart, innerEnd - innerStart, I, multiply);
        WMMaskRule::PutRun(row + ringEnd, W - ringEnd, O, multiply);
        for (int x = ringStart; x < ringEnd; ++x) {
            if (x == innerStart && innerEnd > innerStart) {
                x = innerEnd - 1;
                continue;
            }
            unsigned char& byte = row[x];
            if (frame.Shows(x, y)) {
                byte = 255;
                continue;
            }
            if (t == 0) {
                // A ring without width: no feather to divide by, the pixel is at the outer edge.
                WMMaskRule::Put(byte, O, multiply);
                continue;
            }
            const std::int64_t d2 = (x - cx) * (x - cx) + dy2;
            const std::int64_t distance = std::int64_t(std::sqrt(float(d2)));
            const float v = std::clamp(float(O) + float(I - O) * (float(radius - distance) / float(t)), 0.0f, 255.0f);
            if (!multiply) {
                byte = static_cast<unsigned char>(int(v));
            } else {
                const std::int64_t product = std::int64_t(v * float(byte));
                byte = static_cast<unsigned char>((product + (product >> 8)) >> 8);
            }
        }
    }
    r.maskUsed = true;
}

} // namespace

void CWatermarkMotioner::RoundZoomInTrans()
{
    roundZoom(*this, m_param.result, m_variable.bEnter, true);
}

void CWatermarkMotioner::RoundZoomOutTrans()
{
    roundZoom(*this, m_param.result, m_variable.bEnter, false);
}
