// Figures of two contenders run in turn (A B, then B A, ...), so that a drift of the machine's
// speed falls on both: the median of each side and the median of the ratios pair by pair.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

class PairedRuns
{
public:
    // Whether A runs first in pair `index`: the order alternates, so neither side always runs
    // on the caches the other warmed.
    static bool aFirst(int index) { return index % 2 == 0; }

    void add(double a, double b)
    {
        m_a.push_back(a);
        m_b.push_back(b);
        m_ratios.push_back(b > 0 ? a / b : 0);
    }

    int pairs() const { return int(m_a.size()); }
    double medianA() const { return median(m_a); }
    double medianB() const { return median(m_b); }
    double ratio() const { return median(m_ratios); }
    double lowestRatio() const { return m_ratios.empty() ? 0 : *std::min_element(m_ratios.begin(), m_ratios.end()); }
    double highestRatio() const { return m_ratios.empty() ? 0 : *std::max_element(m_ratios.begin(), m_ratios.end()); }

    // "<what>: A <median> <unit>, B <median> <unit>; ratio A/B <median> (<lowest> to <highest>, n pairs)"
    void print(const char* what, const char* a, const char* b, const char* unit) const
    {
        std::printf("%s: %s %.3f %s, %s %.3f %s (medians); paired ratio %.3f (%.3f to %.3f, %d pairs)\n", what, a,
                    medianA(), unit, b, medianB(), unit, ratio(), lowestRatio(), highestRatio(), pairs());
        std::fflush(stdout);
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

private:
    std::vector<double> m_a, m_b, m_ratios;
};
