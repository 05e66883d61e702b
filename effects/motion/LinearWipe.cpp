// Linear wipe: a diagonal front x + y = E crosses the mask from the top-left corner with a
// soft band on both sides.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

void CWatermarkMotioner::LinearWipeTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const int W = std::max(r.maskWidth, 0), H = r.maskHeight;
    int n = 0, minX = 0, maxX = W, minY = 0, maxY = H;
    double* xs = nullptr;
    double* ys = nullptr;
    // With no following-layer polygon, n stays 0 and xs and ys stay null, so the delete[] calls
    // below do nothing.
    GetIntersection(n, xs, ys, minX, maxX, minY, maxY);
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));

    if (H > 0) {
        const int A = m_variable.bEnter ? 255 : 0, B = 255 - A;
        // The front's offset runs from 0 to W + H, so at full progress the front has passed the
        // bottom-right corner.
        const long long E = WMMaskRule::TruncToInt(e * (double(W) + H));
        const int S = std::min(W, H);
        const int F = S >> 2;
        // The step divides by half of S, which is not always the band width 2F.
        const double D = (S >> 1) > 0 ? double(B - A) / (S >> 1) : 0.0;
        const bool multiply = r.maskUsed;
        for (int y = 0; y < H; ++y) {
            unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
            // This is the column where the front crosses this row; the band covers columns c - F
            // to c + F - 1.
            const long long c = E - y;
            const int bandStart = int(std::clamp<long long>(c - F, 0, W));
            const int bandEnd = int(std::clamp<long long>(c + F, 0, W));
            WMMaskRule::PutRun(row, bandStart, A, multiply);
            const bool polygonRow = n > 0 && y > minY && y < maxY;
            double value = A;
            // value also advances on skipped negative columns, so a clipped band keeps the ramp it
            // would have had. For example, with W = 200, H = 100 and entering, F = 25 and D =
            // -5.1, so the band falls from 255 to about 5.
            for (long long x = c - F; x < c + F && x < W; ++x, value += D) {
                if (x < 0)
                    continue;
                // Only band pixels strictly inside the following layer's polygon are forced to
                // fully shown.
                if (polygonRow && x > minX && x < maxX && WMMaskRule::IsInside(n, xs, ys, double(x), double(y)))
                    row[x] = 255;
                else
                    WMMaskRule::Put(row[x], value, multiply);
            }
            WMMaskRule::PutRun(row + bandEnd, W - bandEnd, B, multiply);
        }
    }
    delete[] xs;
    delete[] ys;
    r.maskUsed = true;
}
