#pragma once

#include "effects/motion/WMScanLine.h"

#include <cmath>
#include <functional>
#include <vector>

// The value of a band pixel of a sweep about the centre, from the ratio dy / dx whose
// arctangent gives the pixel's angle, in one of up to four branches (the pixel's side of the
// centre). The scans' bands take t = φ − from, held to [0, 40], through one of their written
// forms, truncated toward zero and capped at 255; other sweeps give their own value.
//
// Within one branch the value only ever steps one way as the ratio grows, since libm's
// arctangent and every later step rise or fall with their argument. Once a branch has been
// asked often in a frame, the ratios at which the value steps are found once by bisection and
// each pixel then costs one division and a look-up instead of an arctangent, with the same
// result. Steps are pinned down to within a few hundred-millionths of the ratio; a ratio
// inside that gap is evaluated.
class WMBandRamp
{
public:
    static constexpr int kBranches = 4;
    using Value = std::function<int(int branch, double ratio)>;

    // Linear: t · (b − a) / 40 + a. Complement: (1 − t / 40) · (a − b) + b. Either plus 0.5
    // when rounded. A pixel without an angle (the centre) takes a.
    enum class Shape { Linear, Complement };
    WMBandRamp(WMScanLine::Region region, double from, int a, int b, Shape shape, bool rounded);
    // Any value that steps one way with the ratio within each branch.
    explicit WMBandRamp(Value value);

    // By the region's own ratio and branch (scans only).
    int operator()(int dx, int dy)
    {
        return Lookup(WMScanLine::Branch(m_region, dx, dy), WMScanLine::Ratio(m_region, dx, dy));
    }
    int Direct(int dx, int dy) const
    {
        return m_value(WMScanLine::Branch(m_region, dx, dy), WMScanLine::Ratio(m_region, dx, dy));
    }

    int Lookup(int branch, double ratio)
    {
        Steps& steps = m_steps[branch];
        // A ratio that is no number (the centre) has no place among the steps.
        if (std::isnan(ratio) || (!steps.built && !Count(branch)))
            return m_value(branch, ratio);
        // Along a row or column the ratio moves a little at a time: walk from the last place.
        const double x = steps.falling ? -ratio : ratio;
        std::size_t h = steps.hint;
        const std::size_t n = steps.at.size();
        while (h < n && steps.at[h] <= x)
            ++h;
        while (h > 0 && steps.at[h - 1] > x)
            --h;
        steps.hint = h;
        // Between two doubles so close that no pixel's ratio is likely to fall there, the
        // step was not pinned down: ask the value itself.
        if (h < n && x > steps.below[h])
            return m_value(branch, ratio);
        return steps.first + int(h);
    }

private:
    struct Steps
    {
        int uses = 0;
        bool built = false;
        bool falling = false;   // the value falls as the ratio grows: kept over −ratio
        int first = 0;          // the value below every step
        std::vector<double> at; // ascending; the value is first + the number of steps ≤ x
        std::vector<double> below; // for each step, a ratio known to be below it
        std::size_t hint = 0;
    };

    // Counts a use of a branch without steps; true once the steps are there to use.
    bool Count(int branch);
    void Build(int branch);

    WMScanLine::Region m_region = WMScanLine::Region::UpperRows;
    Value m_value;
    Steps m_steps[kBranches];
};
