/*
 * Implements the shared pixel rules: polygon membership by counting edge crossings to the right of
 * the point, and the write-or-multiply step on single bytes, runs, split rows, bands and copied
 * rows. The span helpers clamp their bounds and hand each piece to PutRun, which fills or
 * multiplies byte by byte.
 */
#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

bool WMMaskRule::IsInside(int n, const int* xs, const int* ys, int x, int y)
{
    bool inside = false;
    for (int k = 0, j = n - 1; k < n; j = k++) {
        // Only edges straddling y count, so horizontal ones never reach the division; for the
        // square with corners (0, 0) and (10, 10), point (5, 5) crosses only the edge at x = 10
        // and is inside.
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
    // Close to p / 255: 255 × 128 gives (32640 + 127) >> 8 = 127, and 255 × 255 gives 254.
    return (p + (p >> 8)) >> 8;
}

void WMMaskRule::Put(unsigned char& byte, int v, bool multiply)
{
    v = std::clamp(v, 0, 255);
    byte = static_cast<unsigned char>(multiply ? Multiply(byte, v) : v);
}

void WMMaskRule::PutRun(unsigned char* bytes, int count, int v, bool multiply)
{
    if (count <= 0)
        return;
    v = std::clamp(v, 0, 255);
    if (!multiply) {
        // v is already in [0, 255], so memset's byte fill stores it exactly.
        std::memset(bytes, v, std::size_t(count));
        return;
    }
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(Multiply(bytes[i], v));
}

void WMMaskRule::PutSplit(unsigned char* row, int width, int k, int before, int after, bool multiply)
{
    width = std::max(width, 0);
    k = std::clamp(k, 0, width);
    PutRun(row, k, before, multiply);
    PutRun(row + k, width - k, after, multiply);
}

void WMMaskRule::PutBand(unsigned char* row, int width, int from, int to, int inside, int outside, bool multiply)
{
    width = std::max(width, 0);
    from = std::clamp(from, 0, width);
    // to is held to at least from, so none of the three runs is negative.
    to = std::clamp(to, from, width);
    PutRun(row, from, outside, multiply);
    PutRun(row + from, to - from, inside, multiply);
    PutRun(row + to, width - to, outside, multiply);
}

void WMMaskRule::PutRow(unsigned char* row, const unsigned char* values, int count, bool multiply)
{
    if (count <= 0)
        return;
    if (!multiply) {
        std::memcpy(row, values, std::size_t(count));
        return;
    }
    for (int i = 0; i < count; ++i)
        row[i] = static_cast<unsigned char>(Multiply(row[i], values[i]));
}

void WMMaskRule::Put(unsigned char& byte, double v, bool multiply)
{
    const double value = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0);
    if (!multiply) {
        byte = static_cast<unsigned char>(int(value));
        return;
    }
    // Truncates the product: byte 200 times 127.5 gives 25500, then 99.
    const int p = int(byte * value);
    byte = static_cast<unsigned char>((p + (p >> 8)) >> 8);
}

int WMMaskRule::TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Both ends are exact doubles, so these comparisons catch every value the int conversion could
    // not hold.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}
