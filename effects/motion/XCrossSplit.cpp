// X Cross Split: two bands around the frame's diagonals thicken together until they cover it.
// Their edges are softened by the layer's pixel aspect: short ramps along the rows for a layer
// wider than tall, single half-transparent pixels for one taller than wide.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kMark = 128;

// One row's values as writing would leave them, and which of them are marks.
struct Row
{
    std::vector<unsigned char> value;
    std::vector<unsigned char> marked;

    void run(int from, int to, int v)
    {
        if (to > from)
            std::memset(value.data() + from, v, std::size_t(to - from));
    }

    // From column `from`, `count` columns in direction `dir`, the running value starting at D
    // and moving by r after each pixel, kept within [0, 255]; columns outside [low, high] end it.
    void ramp(int from, int dir, int count, int D, int r, int low, int high)
    {
        int v = D;
        for (int i = 0, x = from; i < count; ++i, x += dir) {
            if (x < low || x > high)
                break;
            v = std::clamp(v, 0, 255);
            value[std::size_t(x)] = static_cast<unsigned char>(v);
            v += r;
        }
    }

    void mark(int x)
    {
        value[std::size_t(x)] = kMark;
        marked[std::size_t(x)] = 1;
    }
};

} // namespace

void CWatermarkMotioner::XCrossSplitTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const int W = r.maskWidth, H = r.maskHeight;
    // No columns: the bands' slope would be no number.
    if (W <= 0)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    if (H <= 0) {
        r.maskUsed = true;
        return;
    }
    const bool enter = m_variable.bEnter;
    const int A = enter ? 0 : 255, D = 255 - A;
    const int lw = WMMaskRule::TruncToInt(r.width * W);
    const int lh = WMMaskRule::TruncToInt(r.height * H);
    const double V = double(H) / W;
    const double columnsPerRow = 1 / V;
    const int whole = WMMaskRule::TruncToInt(columnsPerRow);
    const int o = whole < columnsPerRow ? whole + 1 : whole; // ramp length, columns per row made whole upwards
    const int step = WMMaskRule::TruncToInt((enter ? -255.0 : 255.0) / o);
    const int half = H >> 1;
    const int t = WMMaskRule::TruncToInt(e * half);
    const auto column = [V](int k) { return WMMaskRule::TruncToInt(k / V); };

    Row row{std::vector<unsigned char>(std::size_t(W)), std::vector<unsigned char>(std::size_t(W))};
    for (int u = 0; u < H; ++u) {
        const bool upper = u <= half;
        const int near = upper ? u : H - u, far = upper ? H - u : u;
        const int p1 = column(near - t), p2 = column(near + t), p3 = column(far - t), p4 = column(far + t);
        const bool apart = p2 < p3;
        const int P1 = std::clamp(p1, 0, W), P2 = std::clamp(p2, 0, W), P3 = std::clamp(p3, 0, W),
                  P4 = std::clamp(p4, 0, W);
        std::fill(row.marked.begin(), row.marked.end(), 0);
        row.run(0, P1, A);
        row.run(P1, P2, D);
        row.run(P2, P3, A);
        row.run(P3, P4, D);
        row.run(P4, W, A);
        if (lw < lh) {
            if (P1 > 0 && P1 < W)
                row.mark(P1);
            if (apart && P2 > 0 && P2 < W)
                row.mark(P2);
            if (apart && P3 < W)
                row.mark(P3);
            if (P4 < W)
                row.mark(P4);
        } else if (lw > lh) {
            // Column 0 keeps the fill; the other ramps stop at the row's ends.
            if (p1 > 0)
                row.ramp(P1, -1, o, D, step, 1, W - 1);
            if (apart && P2 >= 2)
                row.ramp(P2 - 1, +1, o + 1, D, step, 0, W - 1);
            if (apart && P3 < W)
                row.ramp(P3, -1, o, D, step, 0, W - 1);
            if (p4 < W)
                row.ramp(P4 - 1, +1, o + 1, D, step, 0, W - 1);
        }
        unsigned char* pixels = r.mask + std::size_t(u) * std::size_t(r.maskStride);
        if (!r.maskUsed) {
            std::memcpy(pixels, row.value.data(), std::size_t(W));
            continue;
        }
        // Multiplied once by what writing would leave; a mark halves the pixel instead.
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(x);
            pixels[x] = static_cast<unsigned char>(row.marked[i] ? pixels[x] >> 1
                                                                 : WMMaskRule::Multiply(pixels[x], row.value[i]));
        }
    }
    r.maskUsed = true;
}
