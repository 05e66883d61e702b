// A radar sweep in the layer mask: everything is dimmed to two thirds except a 40-degree
// wedge about the frame's centre, bright at its leading edge, which turns clockwise once
// per period.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The 8-bit product with 170 (WMMaskRule::Multiply) of each byte in [begin, end): what was
// shown stays shown, two thirds as strong. Written out so that it runs on whole vectors.
void dim(unsigned char* begin, unsigned char* end)
{
    for (unsigned char* p = begin; p < end; ++p) {
        const unsigned o = kDim * unsigned(*p);
        *p = static_cast<unsigned char>((o + (o >> 8)) >> 8);
    }
}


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
        // Wedge in the right half, around 0 degrees: each column from the centre on has its
        // wedge between the rows where the two edges cross it. The rows are walked in
        // memory order; the columns' crossings are found first.
        // At 130 the trailing edge is 0 degrees: measured as 360, so the directions just
        // past it come out as 0 to 40, not beyond.
        const int trailRight = trail == 0 ? 360 : trail;
        std::vector<int> top(std::size_t(std::max(0, W - cx)));
        std::vector<int> bottom(top.size());
        for (int x = cx; x < W; ++x) {
            top[std::size_t(x - cx)] = crossing(sT * (x - cx) + cy, H);
            bottom[std::size_t(x - cx)] = crossing(sL * (x - cx) + cy, H);
        }
        for (int y = 0; y < H; ++y) {
            // Dimming the whole row first is the same as dimming the pixels outside the
            // wedge: the wedge is written over it.
            unsigned char* line = row(y);
            dim(line, line + W);
            for (int x = cx; x < W; ++x) {
                if (y < top[std::size_t(x - cx)] || y >= bottom[std::size_t(x - cx)])
                    continue;
                const double d = std::clamp(slopeDegrees(y - cy, x - cx) + 360 - trailRight, 0.0, double(kWedge));
                line[x] = static_cast<unsigned char>(std::min(255.0, d * 85 / 40 + kDim));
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
        // Wedge in the left half, around 180 degrees, walked as the right half is.
        std::vector<int> top(std::size_t(std::max(0, std::min(cx, W))));
        std::vector<int> bottom(top.size());
        for (int x = 0; x < int(top.size()); ++x) {
            top[std::size_t(x)] = crossing(sL * (x - cx) + cy, H);
            bottom[std::size_t(x)] = crossing(sT * (x - cx) + cy, H);
        }
        for (int y = 0; y < H; ++y) {
            unsigned char* line = row(y);
            dim(line, line + W);
            for (int x = 0; x < int(top.size()); ++x) {
                if (y < top[std::size_t(x)] || y >= bottom[std::size_t(x)])
                    continue;
                const double d = std::clamp(slopeDegrees(y - cy, x - cx) + 180 - trail, 0.0, double(kWedge));
                line[x] = static_cast<unsigned char>(std::min(255.0, (1 - d / 40) * -85 + 255));
            }
        }
    }
}
