/*
 * Keeps the line's piece list, writes pixels and gives the angle helpers. Run and Band both go
 * through Lay, which clips a range to the line and cuts earlier pieces around it, so the pieces
 * stay disjoint and sorted by start. Crossing and InfiniteQuotient turn unbounded doubles into
 * saturated indices and division-like quotients. Angle chains Ratio, Branch and AngleOfRatio.
 */
#include "effects/motion/WMScanLine.h"

#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <climits>
#include <cmath>

WMScanLine::WMScanLine(int length)
    : m_length(std::max(length, 0))
{
}

void WMScanLine::Run(long long from, long long to, int value)
{
    Lay(from, to, std::clamp(value, 0, 255));
}

void WMScanLine::Band(long long from, long long to)
{
    Lay(from, to, kBandPiece);
}

void WMScanLine::Lay(long long from, long long to, int value)
{
    const int a = int(std::clamp<long long>(from, 0, m_length));
    const int b = int(std::clamp<long long>(to, 0, m_length));
    if (a >= b)
        return;
    // Keep what lies outside [a, b) of each earlier piece, then insert the new one in order.
    Piece kept[kMaxPieces + 2];
    int count = 0;
    for (int k = 0; k < m_count; ++k) {
        const Piece& p = m_pieces[k];
        if (p.to <= a || p.from >= b) {
            kept[count++] = p;
            continue;
        }
        // A piece reaching past both a and b is split into its left and right remainders, so kept
        // can hold more pieces than m_pieces; for example [0, 10) overlaid by [3, 5) leaves [0, 3)
        // and [5, 10).
        if (p.from < a)
            kept[count++] = {p.from, a, p.value};
        if (p.to > b)
            kept[count++] = {b, p.to, p.value};
    }
    if (count >= kMaxPieces)
        return; // cannot happen with the few runs a line takes
    kept[count++] = {a, b, value};
    // The pieces are disjoint, so ordering them by start alone gives their order along the line.
    std::sort(kept, kept + count, [](const Piece& l, const Piece& r) { return l.from < r.from; });
    std::copy(kept, kept + count, m_pieces);
    m_count = count;
}

void WMScanLine::PutRun(unsigned char* first, std::ptrdiff_t step, int from, int to, int value, bool multiply)
{
    // With a step of 1 the pixels are contiguous and go to WMMaskRule's row writer; any other
    // step, such as a column's stride, goes pixel by pixel.
    if (step == 1) {
        WMMaskRule::PutRun(first + from, to - from, value, multiply);
        return;
    }
    for (int i = from; i < to; ++i)
        PutPixel(first[std::ptrdiff_t(i) * step], value, multiply);
}

int WMScanLine::Crossing(double at)
{
    if (std::isnan(at) || at >= double(INT_MAX))
        return INT_MAX;
    if (at <= double(INT_MIN))
        return INT_MIN;
    return int(at);
}

double WMScanLine::InfiniteQuotient(double num, double den)
{
    if (num == 0 || std::isnan(num))
        return std::nan("");
    // The sign bits decide the infinity, so a den of −0 flips the sign: 1 over −0 gives −∞, as
    // floating-point division would.
    return std::signbit(num) != std::signbit(den) ? -HUGE_VAL : HUGE_VAL;
}

namespace {

double degrees(double radians)
{
    return radians * 180 / MotionConstants::kPi;
}

} // namespace

double WMScanLine::Angle(Region region, int dx, int dy)
{
    return AngleOfRatio(region, Branch(region, dx, dy), Ratio(region, dx, dy));
}

double WMScanLine::AngleOfRatio(Region region, int branch, double ratio)
{
    using MotionConstants::kPi;
    using MotionConstants::kTwoPi;
    const double a = std::atan(ratio);
    switch (region) {
    case Region::UpperRows:
        // Example: dx = 1, dy = −1 gives a ratio of −1 and atan −45°, so branch 0 yields 315°.
        return branch ? degrees(a + kPi) : degrees(a + kTwoPi);
    case Region::LowerRows:
        return branch ? degrees(a + kPi) : degrees(a);
    case Region::LeftColumns:
        return degrees(a + kPi);
    case Region::RightColumns:
        return branch ? degrees(a + kTwoPi) : degrees(a) + 360;
    }
    return 0;
}
