#include "effects/motion/WMBandRamp.h"

#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Asked this often in one frame, a branch is worth its steps.
constexpr int kUsesBeforeSteps = 4096;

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
    , m_from(from)
    , m_a(a)
    , m_b(b)
    , m_shape(shape)
    , m_rounded(rounded)
{
}

int WMBandRamp::ValueOfAngle(double phi) const
{
    if (std::isnan(phi))
        return m_a;
    double t = phi - m_from;
    if (0 > t)
        t = 0;
    if (40 < t)
        t = 40;
    double v = m_shape == Shape::Linear ? t * (m_b - m_a) / 40 + m_a : (1 - t / 40) * (m_a - m_b) + m_b;
    if (m_rounded)
        v += 0.5;
    return std::clamp(WMMaskRule::TruncToInt(v), 0, 255);
}

int WMBandRamp::ValueOfRatio(int branch, double ratio) const
{
    return ValueOfAngle(WMScanLine::AngleOfRatio(m_region, branch, ratio));
}

int WMBandRamp::Direct(int dx, int dy) const
{
    return ValueOfAngle(WMScanLine::Angle(m_region, dx, dy));
}

int WMBandRamp::operator()(int dx, int dy)
{
    const int branch = WMScanLine::Branch(m_region, dx, dy);
    const double ratio = WMScanLine::Ratio(m_region, dx, dy);
    Steps& steps = m_steps[branch];
    if (!steps.built) {
        if (std::isnan(ratio) || ++steps.uses < kUsesBeforeSteps)
            return ValueOfRatio(branch, ratio);
        Build(branch);
    }
    if (std::isnan(ratio))
        return ValueOfRatio(branch, ratio);
    const double x = steps.falling ? -ratio : ratio;
    std::size_t h = steps.hint;
    while (h < steps.at.size() && steps.at[h] <= x)
        ++h;
    while (h > 0 && steps.at[h - 1] > x)
        --h;
    steps.hint = h;
    return steps.first + int(h);
}

void WMBandRamp::Build(int branch)
{
    Steps& steps = m_steps[branch];
    steps.built = true;
    const double inf = HUGE_VAL;
    steps.falling = ValueOfRatio(branch, -inf) > ValueOfRatio(branch, inf);
    auto value = [&](std::int64_t key) { return ValueOfRatio(branch, steps.falling ? -ofKey(key) : ofKey(key)); };

    // Splits [lo, hi] until each step of the value lies between neighbouring doubles; the
    // higher of the two is where the value has stepped.
    struct Span
    {
        std::int64_t lo, hi;
        int vlo, vhi;
    };
    std::vector<Span> pending{{keyOf(-inf), keyOf(inf), value(keyOf(-inf)), value(keyOf(inf))}};
    steps.first = pending.front().vlo;
    steps.at.clear();
    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        if (span.vhi <= span.vlo)
            continue;
        if (std::uint64_t(span.hi) - std::uint64_t(span.lo) == 1) {
            steps.at.insert(steps.at.end(), std::size_t(span.vhi - span.vlo), ofKey(span.hi));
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
