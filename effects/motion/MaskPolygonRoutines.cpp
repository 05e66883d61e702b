// The polygon of the following layer, the rotated box, the rotation of a point and the
// shape-picture routines.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/QRotatedRectF.h"
#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Degrees are turned into radians with π to nine decimals.
constexpr double kPi = 3.141592654;

// This is stored as result.pictureFree, so the picture ShapePicture makes with std::malloc is
// released with std::free.
void freePicture(unsigned char* picture)
{
    std::free(picture);
}

// The overlap of this layer's rectangle (as the motions so far left it) and the following
// layer's, in mask pixels; empty while entering or without a following layer.
QVector<QPointF> followingPolygon(const WM_MN::WMMotionerParam& block, const WM_MN::WMMotionVariable& variable)
{
    if (variable.bEnter || !block.nextParam)
        return {};
    const double W = block.result.maskWidth;
    const double H = block.result.maskHeight;
    const WM_MN::WMMotionChangeParam& r = block.result;
    const WM_MN::WMMotionChangeParam& n = *block.nextParam;
    // Both rectangles are multiplied by the mask size, so their positions and sizes are read as
    // fractions of the mask.
    const QRotatedRectF self(r.x * W, r.y * H, r.width * W, r.height * H, r.angle);
    const QRotatedRectF next(n.x * W, n.y * H, n.width * W, n.height * H, n.angle);
    return self.Intersection(next);
}

} // namespace

// Vertices are truncated to whole pixels, and the bounds are taken from the truncated values. With
// no polygon, n is 0, and xs, ys and the bounds keep what the caller set. The caller frees xs and
// ys with delete[].
void CWatermarkMotioner::GetIntersection(int& n, int*& xs, int*& ys, int& minX, int& maxX, int& minY, int& maxY)
{
    const QVector<QPointF> polygon = followingPolygon(m_param, m_variable);
    n = polygon.size();
    if (n == 0)
        return;
    xs = new int[n];
    ys = new int[n];
    for (int k = 0; k < n; ++k) {
        xs[k] = WMMaskRule::TruncToInt(polygon[k].x());
        ys[k] = WMMaskRule::TruncToInt(polygon[k].y());
    }
    minX = *std::min_element(xs, xs + n);
    maxX = *std::max_element(xs, xs + n);
    minY = *std::min_element(ys, ys + n);
    maxY = *std::max_element(ys, ys + n);
}

// Vertices stay as doubles, but each bound is truncated. A vertex replaces a bound only when its
// untruncated value lies beyond the truncated bound: vertices at x = 3.7 and 3.2 give minX 3 from
// the first, and 3.2 leaves it.
void CWatermarkMotioner::GetIntersection(int& n, double*& xs, double*& ys, int& minX, int& maxX, int& minY,
                                         int& maxY)
{
    const QVector<QPointF> polygon = followingPolygon(m_param, m_variable);
    n = polygon.size();
    if (n == 0)
        return;
    xs = new double[n];
    ys = new double[n];
    for (int k = 0; k < n; ++k) {
        xs[k] = polygon[k].x();
        ys[k] = polygon[k].y();
    }
    minX = maxX = WMMaskRule::TruncToInt(xs[0]);
    minY = maxY = WMMaskRule::TruncToInt(ys[0]);
    for (int k = 1; k < n; ++k) {
        if (xs[k] < minX)
            minX = WMMaskRule::TruncToInt(xs[k]);
        if (xs[k] > maxX)
            maxX = WMMaskRule::TruncToInt(xs[k]);
        if (ys[k] < minY)
            minY = WMMaskRule::TruncToInt(ys[k]);
        if (ys[k] > maxY)
            maxY = WMMaskRule::TruncToInt(ys[k]);
    }
}

// Gives the axis-aligned box of a w by h rectangle at (x, y), turned by angle degrees about its
// centre, with corners rounded by adding 0.5 before truncating. For example, w = 10 and h = 4 at
// 90 degrees give corner offsets of ±2 across and ±5 down, so outW = 4 and outH = 10.
void CWatermarkMotioner::GetRotatedOutRect(int x, int y, int w, int h, int angle, int& outX, int& outY, int& outW,
                                           int& outH)
{
    const double r = angle * kPi / 180;
    const double c = std::cos(r), s = std::sin(r);
    // In doubles: a layer far outside the frame must not overflow the centre or the size.
    const double cx = double(x) + w / 2, cy = double(y) + h / 2;
    // Integer halves put an odd side's extra pixel on the right or bottom: w = 5 spans -2 to 3.
    const double left = -(w / 2), right = w - w / 2, top = -(h / 2), bottom = h - h / 2;
    const double corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i][0], dy = corners[i][1];
        const int X = WMMaskRule::TruncToInt((c * dx - s * dy) + cx + 0.5);
        const int Y = WMMaskRule::TruncToInt((s * dx + c * dy) + cy + 0.5);
        if (i == 0) {
            minX = maxX = X;
            minY = maxY = Y;
            continue;
        }
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    outX = minX;
    outY = minY;
    outW = WMMaskRule::TruncToInt(double(maxX) - minX);
    outH = WMMaskRule::TruncToInt(double(maxY) - minY);
}

void CWatermarkMotioner::Rotate(int& outX, int& outY, int px, int py, int cx, int cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    outX = WMMaskRule::TruncToInt(cx + (c * (px - cx) - s * (py - cy)) + 0.5);
    outY = WMMaskRule::TruncToInt(cy + (c * (py - cy) + s * (px - cx)) + 0.5);
}

// The four entry points differ only in the ramp that ShapePicture applies.
void CWatermarkMotioner::InsideMaskAdd()
{
    ShapePicture(ShapeRamp::SquareRoot);
}

void CWatermarkMotioner::InsideMaskAddEnter()
{
    ShapePicture(ShapeRamp::Enter);
}

void CWatermarkMotioner::InsideMaskAddExit()
{
    ShapePicture(ShapeRamp::Exit);
}

void CWatermarkMotioner::InsideMaskAddReverse()
{
    ShapePicture(ShapeRamp::Reverse);
}

// Writes a grey picture into result.picture from the centred crop of the shape picture; the mask
// itself is not written here.
void CWatermarkMotioner::ShapePicture(ShapeRamp ramp)
{
    WM_MN::WMMotionChangeParam& result = m_param.result;
    if (!result.mask)
        return;

    const double e = Eased(CommonWindowProgress());
    // Beyond ±510 every grey level is already at an end; the bound keeps the sums in range.
    const int D = std::clamp(WMMaskRule::TruncToInt(e * 510 - 255), -510, 510);

    // The centred part of the shape picture with the frame's aspect. A missing or
    // inconsistent shape picture gives an empty crop.
    const int W = result.maskWidth, H = result.maskHeight;
    const int w = m_variable.shapeWidth, h = m_variable.shapeHeight, s = m_variable.shapeStride;
    const bool shapeUsable = m_variable.shapePicture && w > 0 && h > 0 && s >= w && W > 0 && H > 0;
    int cropW = 0, cropH = 0;
    if (shapeUsable) {
        // Compares the aspect ratios W/H and w/h without dividing. For a 1920 by 1080 frame and a
        // 1000 by 1000 shape, the test is false, so cropW = 1000, cropH = 562 and top = 219.
        if (std::int64_t(W) * h < std::int64_t(H) * w) {
            cropW = int(std::int64_t(W) * h / H);
            cropH = h;
        } else {
            cropW = w;
            cropH = int(std::int64_t(H) * w / W);
        }
    }
    // An unusable shape gives cropH = 0, so the row loop never runs, whatever malloc returns for
    // zero bytes.
    const int stride = shapeUsable ? s : std::max(s, 0);
    const int left = (w - cropW) / 2, top = (h - cropH) / 2;

    // A picture made earlier in this frame would be lost: hand it back first.
    if (result.picture && result.pictureFree)
        result.pictureFree(result.picture);
    // Output rows use the shape's stride, which is at least cropW whenever the crop is non-empty.
    result.picture = static_cast<unsigned char*>(std::malloc(std::size_t(cropH) * std::size_t(stride)));
    result.pictureWidth = cropW;
    result.pictureHeight = cropH;
    result.pictureStride = stride;
    result.pictureFree = freePicture;

    int n = 0;
    double* xs = nullptr;
    double* ys = nullptr;
    int minX = 0, maxX = W, minY = 0, maxY = H;
    const bool keepsPolygon = ramp == ShapeRamp::SquareRoot || ramp == ShapeRamp::Reverse;
    // Only the two ramps that keep polygon pixels fully shown need the polygon, and only when
    // there is a crop to fill.
    if (keepsPolygon && cropW > 0)
        GetIntersection(n, xs, ys, minX, maxX, minY, maxY);
    // k scales crop pixels back to mask pixels. The same k serves rows because the crop has the
    // frame's aspect: 1920 / 1000 gives 1.92.
    const double k = cropW > 0 ? double(W) / cropW : 0.0;

    // If malloc fails, result.picture is null and no row is written.
    for (int i = 0; i < cropH && result.picture; ++i) {
        const unsigned char* shapeRow = m_variable.shapePicture + std::size_t(top + i) * s + left;
        unsigned char* out = result.picture + std::size_t(i) * stride;
        for (int j = 0; j < cropW; ++j) {
            // D runs from -255 at e = 0 to 255 at e = 1, so V is 0 everywhere at the start and 255
            // at the end. At e = 0.5, a shape byte of 100 gives V = 155, so darker shape pixels
            // reach 255 first.
            const int V = std::clamp(D + 255 - shapeRow[j], 0, 255);
            bool inPolygon = false;
            // The polygon is tested only while exiting and only at least one pixel inside its
            // bounds.
            if (n > 0 && !m_variable.bEnter) {
                const int X = WMMaskRule::TruncToInt(k * j), Y = WMMaskRule::TruncToInt(k * i);
                inPolygon = Y >= minY + 1 && Y <= maxY - 1 && X >= minX + 1 && X <= maxX - 1
                    && WMMaskRule::IsInside(n, xs, ys, double(X), double(Y));
            }
            int value = 0;
            switch (ramp) {
            case ShapeRamp::SquareRoot: {
                // The square root brightens early: V = 64 gives 127.
                const int root = WMMaskRule::TruncToInt(std::sqrt(V / 255.0) * 255);
                value = m_variable.bEnter ? root : (inPolygon ? 255 : 255 - root);
                break;
            }
            case ShapeRamp::Enter:
                value = V;
                break;
            case ShapeRamp::Exit:
                value = 255 - V;
                break;
            case ShapeRamp::Reverse:
                value = m_variable.bEnter ? 255 - V : (inPolygon ? 255 : V);
                break;
            }
            out[j] = static_cast<unsigned char>(value);
        }
    }
    delete[] xs;
    delete[] ys;
    result.maskUsed = true;
}
