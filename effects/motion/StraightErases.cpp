// Straight erases: one edge parallel to a frame side sweeps the whole mask, hard or with a
// soft ramp a quarter of the frame wide.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <vector>

namespace {

unsigned char* rowAt(WM_MN::WMMotionChangeParam& r, int y)
{
    return r.mask + std::size_t(y) * std::size_t(r.maskStride);
}

// Columns below k take `before`, the rest `after`.
void fillColumns(WM_MN::WMMotionChangeParam& r, int k, int before, int after)
{
    for (int y = 0; y < r.maskHeight; ++y)
        WMMaskRule::PutSplit(rowAt(r, y), r.maskWidth, k, before, after, r.maskUsed);
}

// Rows below k take `before`, the rest `after`.
void fillRows(WM_MN::WMMotionChangeParam& r, int k, int before, int after)
{
    for (int y = 0; y < r.maskHeight; ++y)
        WMMaskRule::PutRun(rowAt(r, y), r.maskWidth, y < k ? before : after, r.maskUsed);
}

} // namespace

namespace {

enum class Edge { Vertical, Horizontal };

struct Soft
{
    Edge edge;
    bool grows; // the front advances with e rather than with 1 − e
};

} // namespace

// The soft members share one body; the front m, near value N and far value F come from the
// member, the ramp from accumulating ±255 / r and clamping, so rounding matches step by step.
static void softErase(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& r, const WM_MN::WMMotionVariable& v,
                      Soft soft)
{
    if (!r.mask)
        return;
    const int W = std::max(r.maskWidth, 0), H = std::max(r.maskHeight, 0);
    int n = 0, minX = 0, maxX = W, minY = 0, maxY = H;
    double* xs = nullptr;
    double* ys = nullptr;
    motioner.GetIntersection(n, xs, ys, minX, maxX, minY, maxY);
    const double e = WMMotionProgress::ClampNegative(motioner.Eased(motioner.CommonWindowProgress()));
    const int L = soft.edge == Edge::Vertical ? W : H;
    const int ramp = L >> 2;
    if (ramp == 0) {
        delete[] xs;
        delete[] ys;
        return;
    }
    const int A = v.bEnter ? 255 : 0, B = 255 - A;
    const int N = soft.grows ? A : B, F = 255 - N;
    const int m = std::max(0, WMMaskRule::TruncToInt((soft.grows ? e : 1 - e) * double(L + ramp)));
    const int s = std::min(L, m - ramp);
    const double step = double(F - N) / ramp;

    // Ramp values for the drawn indices [lo, hi); steps before index 0 are counted, not drawn.
    const int lo = std::clamp(s, 0, L), hi = std::clamp(m, 0, L);
    std::vector<double> values(std::size_t(std::max(hi - lo, 0)));
    double acc = N;
    for (int i = s; i < m && i < hi; ++i) {
        acc = std::clamp(acc + step, 0.0, 255.0);
        if (i >= lo)
            values[std::size_t(i - lo)] = acc;
    }
    const bool multiply = r.maskUsed;
    auto rampPixel = [&](unsigned char& byte, int x, int y, double value) {
        if (n > 0 && y >= minY && y <= maxY && x >= minX && x <= maxX && WMMaskRule::IsInside(n, xs, ys, x, y))
            byte = 255;
        else
            WMMaskRule::Put(byte, value, multiply);
    };

    if (soft.edge == Edge::Vertical) {
        for (int y = 0; y < H; ++y) {
            unsigned char* row = rowAt(r, y);
            WMMaskRule::PutRun(row, lo, N, multiply);
            for (int x = lo; x < hi; ++x)
                rampPixel(row[x], x, y, values[std::size_t(x - lo)]);
            WMMaskRule::PutRun(row + hi, W - hi, F, multiply);
        }
    } else {
        for (int y = 0; y < H; ++y) {
            unsigned char* row = rowAt(r, y);
            if (y < lo || y >= hi) {
                WMMaskRule::PutRun(row, W, y < lo ? N : F, multiply);
                continue;
            }
            for (int x = 0; x < W; ++x)
                rampPixel(row[x], x, y, values[std::size_t(y - lo)]);
        }
    }
    delete[] xs;
    delete[] ys;
    r.maskUsed = true;
}

void CWatermarkMotioner::EraseLeftTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    fillColumns(r, WMMaskRule::TruncToInt(r.maskWidth * e), A, 255 - A);
    r.maskUsed = true;
}

void CWatermarkMotioner::EraseRightTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    fillColumns(r, r.maskWidth - WMMaskRule::TruncToInt(r.maskWidth * e), 255 - A, A);
    r.maskUsed = true;
}

void CWatermarkMotioner::EraseUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    fillRows(r, r.maskHeight - WMMaskRule::TruncToInt(r.maskHeight * e), 255 - A, A);
    r.maskUsed = true;
}

void CWatermarkMotioner::EraseDownTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int A = m_variable.bEnter ? 255 : 0;
    fillRows(r, WMMaskRule::TruncToInt(r.maskHeight * e), A, 255 - A);
    r.maskUsed = true;
}

void CWatermarkMotioner::EraseLeft1Trans()
{
    softErase(*this, m_param.result, m_variable, {Edge::Vertical, true});
}

void CWatermarkMotioner::EraseRight1Trans()
{
    softErase(*this, m_param.result, m_variable, {Edge::Vertical, false});
}

void CWatermarkMotioner::EraseUp1Trans()
{
    softErase(*this, m_param.result, m_variable, {Edge::Horizontal, false});
}

void CWatermarkMotioner::EraseDown1Trans()
{
    softErase(*this, m_param.result, m_variable, {Edge::Horizontal, true});
}
