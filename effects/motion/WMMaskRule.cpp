#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

bool WMMaskRule::IsInside(int n, const int* xs, const int* ys, int x, int y)
{
    bool inside = false;
    for (int k = 0, j = n - 1; k < n; j = k++) {
        if ((ys[k] > y) == (ys[j] > y))
            continue;
        // Wide enough that a far vertex cannot overflow; equal to the 32-bit result otherwise.
        const std::int64_t crossing = std::int64_t(xs[j] - std::int64_t(xs[k])) * (std::int64_t(y) - ys[k])
                / (std::int64_t(ys[j]) - ys[k])
            + xs[k];
        if (x < crossing)
            inside = !inside;
    }
    return inside;
}

bool WMMaskRule::IsInside(int n, const double* xs, const double* ys, double x, double y)
{
    bool inside = false;
    for (int k = 0, j = n - 1; k < n; j = k++) {
        if ((ys[k] > y) == (ys[j] > y))
            continue;
        if (x < (xs[j] - xs[k]) * (y - ys[k]) / (ys[j] - ys[k]) + xs[k])
            inside = !inside;
    }
    return inside;
}

int WMMaskRule::Multiply(int m, int v)
{
    const int p = m * v;
    return (p + (p >> 8)) >> 8;
}

void WMMaskRule::Put(unsigned char& byte, int v, bool multiply)
{
    v = std::clamp(v, 0, 255);
    byte = static_cast<unsigned char>(multiply ? Multiply(byte, v) : v);
}

void WMMaskRule::Put(unsigned char& byte, double v, bool multiply)
{
    const double value = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0);
    if (!multiply) {
        byte = static_cast<unsigned char>(int(value));
        return;
    }
    const int p = int(byte * value);
    byte = static_cast<unsigned char>((p + (p >> 8)) >> 8);
}

int WMMaskRule::TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}
