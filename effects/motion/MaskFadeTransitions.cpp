// Transitions that act on the whole layer mask with one value, a split or a wave.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using MotionConstants::kPi;

// Fills every byte of rows [from, to) of the mask, padding included, with f: written, or
// multiplied into what an earlier motioner of the frame left there.
void fillRows(WM_MN::WMMotionChangeParam& r, int from, int to, int f, bool multiply)
{
    if (to <= from)
        return;
    unsigned char* row = r.mask + size_t(from) * size_t(r.maskStride);
    const size_t bytes = size_t(to - from) * size_t(r.maskStride);
    if (!multiply) {
        std::memset(row, f, bytes);
        return;
    }
    for (size_t i = 0; i < bytes; ++i)
        row[i] = static_cast<unsigned char>(WMMaskRule::Multiply(row[i], f));
}

// The first column that is not left of where the edge from (xj, yj) to (xk, yk) crosses
// row y, by the even-odd rule of WMMaskRule::IsInside (a pixel counts a crossing when it lies
// left of it): the crossing itself in whole pixels with the division truncating, or the
// real crossing rounded up. Held to [lo, hi].
int crossingColumn(int xj, int yj, int xk, int yk, int y, int lo, int hi)
{
    const std::int64_t c = std::int64_t(xj - std::int64_t(xk)) * (std::int64_t(y) - yk) / (std::int64_t(yj) - yk) + xk;
    return int(std::clamp<std::int64_t>(c, lo, hi));
}

int crossingColumn(double xj, double yj, double xk, double yk, int y, int lo, int hi)
{
    const double c = std::ceil((xj - xk) * (double(y) - yk) / (yj - yk) + xk);
    return !(c > lo) ? lo : c >= hi ? hi : int(c);
}

// Gives every pixel the value v but those inside the polygon of the following layer,
// which keep showing the layer (255, written). v is written truncated, or multiplied in
// as a real value when an earlier motioner of the frame wrote the mask.
//
// Whether a pixel of a row lies inside depends only on how many of the edges crossing that
// row cross it right of the pixel: the crossings are found once per row, and the row is
// filled in spans between them.
template <typename Coord>
void fillOutsidePolygon(WM_MN::WMMotionChangeParam& r, double v, int n, const Coord* xs, const Coord* ys, int minX,
                        int maxX, int minY, int maxY)
{
    unsigned char value[256];
    for (int m = 0; m < 256; ++m) {
        value[m] = static_cast<unsigned char>(m);
        WMMaskRule::Put(value[m], v, r.maskUsed);
    }
    const int W = std::max(0, r.maskWidth);
    const int H = std::max(0, r.maskHeight);
    const int fromX = std::max(0, minX);
    const int toX = std::min(W - 1, maxX);
    std::vector<int> crossings(std::size_t(std::max(0, n)));
    for (int y = 0; y < H; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        if (r.maskUsed) {
            for (int x = 0; x < W; ++x)
                row[x] = value[row[x]];
        } else {
            std::memset(row, value[0], std::size_t(W));
        }
        if (n <= 0 || y < minY || y > maxY || fromX > toX)
            continue;
        int count = 0;
        for (int k = 0, j = n - 1; k < n; j = k++) {
            if ((ys[k] > y) != (ys[j] > y))
                crossings[std::size_t(count++)] = crossingColumn(xs[j], ys[j], xs[k], ys[k], y, fromX, toX + 1);
        }
        std::sort(crossings.begin(), crossings.begin() + count);
        // From x on, the pixels up to the next crossing lie left of the same crossings.
        int i = 0;
        for (int x = fromX; x <= toX;) {
            while (i < count && crossings[std::size_t(i)] <= x)
                ++i;
            const int next = i < count ? crossings[std::size_t(i)] : toX + 1;
            if ((count - i) % 2 == 1)
                std::memset(row + x, 255, std::size_t(next - x));
            x = next;
        }
    }
}

// Reveals the layer from the left edge: columns below h·W take the reached value.
void wipeFromLeft(WM_MN::WMMotionChangeParam& r, bool enter, double h)
{
    if (h < 0)
        h = 0;
    if (h > 1 || std::fabs(h - 1) < WMMotionProgress::kSnap)
        h = 1;
    r.maskUsed = 1;
    const int W = std::max(0, r.maskWidth);
    const int n = std::clamp(int(h * W), 0, W);
    const unsigned char reached = enter ? 255 : 0;
    for (int y = 0; y < r.maskHeight; ++y) {
        unsigned char* row = r.mask + size_t(y) * size_t(r.maskStride);
        std::memset(row, reached, size_t(n));
        std::memset(row + n, 255 - reached, size_t(W - n));
    }
}

} // namespace

void CWatermarkMotioner::AlphaTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double p = CommonWindowProgress();
    const double v = std::clamp(m_variable.bEnter ? 255 * p : 255 - 255 * p, 0.0, 255.0);
    int n = 0;
    int* xs = nullptr;
    int* ys = nullptr;
    int minX = 0, maxX = r.maskWidth, minY = 0, maxY = r.maskHeight;
    GetIntersection(n, xs, ys, minX, maxX, minY, maxY);
    fillOutsidePolygon(r, v, n, xs, ys, minX, maxX, minY, maxY);
    delete[] xs;
    delete[] ys;
    r.maskUsed = 1;
}

void CWatermarkMotioner::FadeGrayTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double p = CommonWindowProgress();
    const double v = std::clamp(m_variable.bEnter ? 255 * p : 255 - 255 * p, 0.0, 255.0);
    int n = 0;
    double* xs = nullptr;
    double* ys = nullptr;
    int minX = 0, maxX = r.maskWidth, minY = 0, maxY = r.maskHeight;
    GetIntersection(n, xs, ys, minX, maxX, minY, maxY);
    fillOutsidePolygon(r, v, n, xs, ys, minX, maxX, minY, maxY);
    delete[] xs;
    delete[] ys;
    const double f = m_variable.bEnter ? p * p : (1 - p) * (1 - p);
    r.saturation = int(std::uint32_t(std::uint32_t(r.saturation) * f));
    r.maskUsed = 1;
}

void CWatermarkMotioner::PullDownTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const int H = std::max(0, r.maskHeight);
    const int l = std::clamp(int(H * (1 - std::fabs(1 - 2 * e))), 0, H);
    const int reached = m_variable.bEnter ? 255 : 0;
    const int f = e < 0.5 ? 255 - reached : reached;
    // The curtain itself hides whatever the mask held.
    fillRows(r, 0, l, 0, false);
    fillRows(r, l, H, f, r.maskUsed);
    r.maskUsed = 1;
}

void CWatermarkMotioner::Test1Trans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double q = Eased(CommonWindowProgress());
    wipeFromLeft(r, m_variable.bEnter, 0.5 - 0.5 * std::cos(kPi * q));
}

void CWatermarkMotioner::Test2Trans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double q = Eased(CommonWindowProgress());
    wipeFromLeft(r, m_variable.bEnter, std::tan((q - 0.5) * 2.4) * MotionConstants::kTanCurveScale + 0.5);
}

void CWatermarkMotioner::EvaporateTrans() { InsideMaskAdd(); }

void CWatermarkMotioner::HeartTrans() { InsideMaskAdd(); }

void CWatermarkMotioner::RippleTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(FullWindowProgress()));
    const bool enter = m_variable.bEnter;
    const double amp = std::pow(1 - e, 0.3333333333333333);
    const double freq = 30 * (1 - e);
    const int W = std::max(0, r.maskWidth);
    for (int c = 0; c < W; ++c) {
        double value;
        if (e < 0.9) {
            const double d = double(c) / W - 0.5;
            const double g = std::cos(freq * d) * std::pow(2.71828, -5 * d * d) * amp;
            value = enter ? g : 1 - g;
        } else {
            value = enter ? e : 1 - e;
        }
        const unsigned char b = static_cast<unsigned char>(std::clamp(value * 255, 0.0, 255.0));
        for (int y = 0; y < r.maskHeight; ++y)
            r.mask[size_t(y) * size_t(r.maskStride) + size_t(c)] = b;
    }
    r.maskUsed = 1;
}

void CWatermarkMotioner::WaveMovesUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const int W = r.maskWidth;
    const int H = r.maskHeight;
    int b = H / 20;
    if (b % 2 != 0)
        ++b;
    // Below 20 rows there is no band, and below 10 columns no wave length.
    if (b < 1 || W < 10)
        return;

    const double e = FullWindowProgress();
    // 4π and π/2 to nine decimals: two wobbles of the front over the window.
    const int g = int((H + b) * (1 - e + std::cos(12.566370616 * e + 1.570796327) * 0.125));
    const int top = std::clamp(g - b, 0, H - 1);
    const int bottom = std::clamp(g, 0, H - 1);
    const int amplitude = b >> 1;
    const int mean = g - amplitude;
    const unsigned char reached = m_variable.bEnter ? 255 : 0;
    const unsigned char unreached = 255 - reached;
    const int shift = int(e * W);
    const double wave = MotionConstants::kTwoPi / (W / 10);

    auto row = [&](int y) { return r.mask + size_t(y) * size_t(r.maskStride); };
    for (int y = 0; y < top; ++y)
        std::memset(row(y), unreached, size_t(W));
    for (int c = 0; c < W; ++c) {
        const double level = std::sin(wave * (c - shift)) * amplitude + mean;
        const int o = std::clamp(int(level), 0, H - 1);
        for (int y = top; y < o; ++y)
            row(y)[c] = unreached;
        for (int y = o; y < bottom; ++y)
            row(y)[c] = reached;
    }
    for (int y = bottom; y < H; ++y)
        std::memset(row(y), reached, size_t(W));
    r.maskUsed = 1;
}
