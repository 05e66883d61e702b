#include "effects/motion/WMBandRamp.h"

#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Asked this often in one frame, a branch is worth its steps, which take about as many
// evaluations to find.
constexpr int kUsesBeforeSteps = 16384;

// Ratios of neighbouring pixels differ by far more than this many doubles apart (2^-24 of
// the ratio): a step found to within it is as good as pinned.
constexpr std::uint64_t kPinned = std::uint64_t(1) << 28;

// Doubles as integers in the same order, −∞ to +∞ (both zeros as 0).
std::int64_t keyOf(double x)
{
    std::int64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits >= 0 ? bits : -(bits & INT64_MAX);
}

double ofKey(std::int64_t key)
{
    const std::int64_t bits = key >= 0 ? key : (-key) | INT64_MIN;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

} // namespace

WMBandRamp::WMBandRamp(WMScanLine::Region region, double from, int a, int b, Shape shape, bool rounded)
    : m_region(region)
{
    m_value = [region, from, a, b, shape, rounded](int branch, double ratio) {
        const double phi = WMScanLine::AngleOfRatio(region, branch, ratio);
        if (std::isnan(phi))
            return a;
        double t = phi - from;
        if (0 > t)
            t = 0;
        if (40 < t)
            t = 40;
        double v = shape == Shape::Linear ? t * (b - a) / 40 + a : (1 - t / 40) * (a - b) + b;
        if (rounded)
            v += 0.5;
        return std::clamp(WMMaskRule::TruncToInt(v), 0, 255);
    };
}

WMBandRamp::WMBandRamp(Value value)
    : m_value(std::move(value))
{
}

bool WMBandRamp::Count(int branch)
{
    if (++m_steps[branch].uses < kUsesBeforeSteps)
        return false;
    Build(branch);
    return true;
}

void WMBandRamp::Build(int branch)
{
    Steps& steps = m_steps[branch];
    steps.built = true;
    const double inf = HUGE_VAL;
    steps.falling = m_value(branch, -inf) > m_value(branch, inf);
    auto value = [&](std::int64_t key) { return m_value(branch, steps.falling ? -ofKey(key) : ofKey(key)); };

    // Splits [lo, hi] until each step of the value lies within kPinned doubles; the value has
    // stepped at the higher end and not yet at the lower one.
    struct Span
    {
        std::int64_t lo, hi;
        int vlo, vhi;
    };
    std::vector<Span> pending{{keyOf(-inf), keyOf(inf), value(keyOf(-inf)), value(keyOf(inf))}};
    steps.first = pending.front().vlo;
    steps.at.clear();
    steps.below.clear();
    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        if (span.vhi <= span.vlo)
            continue;
        if (std::uint64_t(span.hi) - std::uint64_t(span.lo) <= kPinned) {
            steps.at.insert(steps.at.end(), std::size_t(span.vhi - span.vlo), ofKey(span.hi));
            steps.below.insert(steps.below.end(), std::size_t(span.vhi - span.vlo), ofKey(span.lo));
            continue;
        }
        const std::int64_t mid =
            span.lo + std::int64_t((std::uint64_t(span.hi) - std::uint64_t(span.lo)) / 2);
        const int vmid = value(mid);
        // The upper half is taken second, so the steps come out in ascending order.
        pending.push_back({mid, span.hi, vmid, span.vhi});
        pending.push_back({span.lo, mid, span.vlo, vmid});
    }
}
