// A radar sweep in the layer mask: everything is dimmed to two thirds except a 40-degree
// wedge about the frame's centre, bright at its leading edge, which turns clockwise once
// per period.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cmath>

namespace {

using MotionConstants::kPi;

// Screen angles: degrees clockwise from the positive x axis, rows growing downwards.
// The wedge's width in degrees and the level it fades to at its trailing edge.
const int kWedge = 40;
const int kDim = 170;

// atan(dy / dx) in degrees; straight up or down where the column is the centre's own.
double slopeDegrees(double dy, double dx)
{
    if (dx == 0)
        return dy > 0 ? 90 : dy < 0 ? -90 : 0;
    return std::atan(dy / dx) / kPi * 180;
}

// A wedge line's crossing with a row or column, truncated and held to [0, limit].
int crossing(double at, int limit)
{
    if (!(at > 0))
        return 0;
    return at >= limit ? limit : int(at);
}

// 170/256 of each byte in [begin, end): what was shown stays shown, two thirds as strong.
struct Dimmer {
    unsigned char table[256];
    Dimmer()
    {
        for (int m = 0; m < 256; ++m)
            table[m] = static_cast<unsigned char>(WMMaskRule::Multiply(m, kDim));
    }
    void operator()(unsigned char* begin, unsigned char* end) const
    {
        for (unsigned char* p = begin; p < end; ++p)
            *p = table[*p];
    }
    void operator()(unsigned char& m) const { m = table[m]; }
};

const Dimmer dim;

// 170 at the trailing edge up to 255 at the leading edge, by whole degrees past the
// trailing edge.
unsigned char wholeDegreeValue(int d) { return static_cast<unsigned char>(kDim + (85 * std::clamp(d, 0, kWedge)) / kWedge); }

} // namespace

void CWatermarkMotioner::RadarMotion()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(ContinuousProgress()));
    r.maskUsed = 1;

    const int W = std::max(0, r.maskWidth);
    const int H = std::max(0, r.maskHeight);
    const size_t stride = size_t(r.maskStride);
    const int cx = W >> 1;
    const int cy = H >> 1;
    const int theta = int(360 * e);
    const int lead = (theta + 270) % 360;
    const int trail = (theta + 230) % 360;
    const double sL = std::tan(lead / 180.0 * kPi);
    const double sT = std::tan(trail / 180.0 * kPi);
    auto row = [&](int y) { return r.mask + size_t(y) * stride; };

    if (theta <= 89 || theta >= 311) {
        // Wedge in the upper half.
        for (int y = 0; y < cy; ++y) {
            unsigned char* line = row(y);
            const double dy = y - cy;
            const int xT = crossing(dy / sT + cx, W);
            const int xL = crossing(dy / sL + cx, W);
            dim(line, line + std::min(xT, W));
            for (int x = xT; x < xL; ++x) {
                const int dx = x == cx ? 1 : x - cx;
                const double phi = slopeDegrees(dy, dx) + (dx < 0 ? 180 : 360);
                line[x] = wholeDegreeValue(int(std::clamp(phi - trail + 0.5, -1.0, 41.0)));
            }
            dim(line + std::max(xL, xT), line + W);
        }
        for (int y = cy; y < H; ++y)
            dim(row(y), row(y) + W);
    } else if (theta <= 130) {
        // Wedge in the right half, around 0 degrees.
        for (int y = 0; y < H; ++y)
            dim(row(y), row(y) + cx);
        // At 130 the trailing edge is 0 degrees: measured as 360, so the wedge's
        // directions just past it come out as 0 to 40, not beyond.
        const int trailRight = trail == 0 ? 360 : trail;
        for (int x = cx; x < W; ++x) {
            const double dx = x - cx;
            const int yT = crossing(sT * dx + cy, H);
            const int yL = crossing(sL * dx + cy, H);
            for (int y = 0; y < H; ++y) {
                unsigned char& m = row(y)[x];
                if (y < yT || y >= yL) {
                    dim(m);
                    continue;
                }
                const double d = std::clamp(slopeDegrees(y - cy, dx) + 360 - trailRight, 0.0, double(kWedge));
                m = static_cast<unsigned char>(std::min(255.0, d * 85 / 40 + kDim));
            }
        }
    } else if (theta <= 269) {
        // Wedge in the lower half.
        for (int y = 0; y < std::min(cy, H); ++y)
            dim(row(y), row(y) + W);
        for (int y = cy; y < H; ++y) {
            unsigned char* line = row(y);
            const double dy = y - cy;
            const int xL = crossing(dy / sL + cx, W);
            const int xT = crossing(dy / sT + cx, W);
            dim(line, line + xL);
            for (int x = xL; x < xT; ++x) {
                const int dx = x - cx;
                const double phi = slopeDegrees(dy, dx) + (dx < 0 ? 180 : 0);
                line[x] = wholeDegreeValue(int(std::clamp(phi - trail + 0.5, -1.0, 41.0)));
            }
            dim(line + std::max(xL, xT), line + W);
        }
    } else {
        // Wedge in the left half, around 180 degrees.
        for (int x = 0; x < cx; ++x) {
            const double dx = x - cx;
            const int yL = crossing(sL * dx + cy, H);
            const int yT = crossing(sT * dx + cy, H);
            for (int y = 0; y < H; ++y) {
                unsigned char& m = row(y)[x];
                if (y < yL || y >= yT) {
                    dim(m);
                    continue;
                }
                const double d = std::clamp(slopeDegrees(y - cy, dx) + 180 - trail, 0.0, double(kWedge));
                m = static_cast<unsigned char>(std::min(255.0, (1 - d / 40) * -85 + 255));
            }
        }
        for (int y = 0; y < H; ++y)
            dim(row(y) + cx, row(y) + W);
    }
}
