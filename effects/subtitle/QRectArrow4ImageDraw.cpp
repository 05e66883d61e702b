/*
 * Builds the left-pointing chevron as one closed six-point polygon, its point at the left and its
 * notch on the right. calcRect grows it by the line width and drawImage by the given inset.
 */
#include "effects/subtitle/QRectArrow4ImageDraw.h"

namespace {
// tan(30 degrees): the point's and the notch's edges stand at 60 degrees to the axis.
constexpr double Slope = 0.57735;
}

QPainterPath QRectArrow4ImageDraw::CreateRectArrow4Path(const V_EFFECT::vEffectRect &box, double a)
{
    const int x0 = int(box.x - 6 - a);
    const int y0 = int(box.y - 4 - a);
    const int hh = int(box.height + 8 + 2 * a);
    const int half = hh / 2;
    // Box 100 x 20, a = 0: hh 28, half 14, t = int(8.08) = 8, so the point lies 8 left of x0 and
    // the right corners 8 beyond the notch.
    const int t = int(half * Slope);
    const double s = a * Slope;
    const int xr = int(2 * a + box.width + 12) + x0;
    const double left = int(x0 + s);
    return closedPolygon({{left, double(y0)}, {double(xr + t), double(y0)}, {double(xr), double(y0 + half)},
                          {double(xr + t), double(y0 + hh)}, {left, double(y0 + hh)},
                          {double(int(x0 - t + s)), double(y0 + half)}});
}

QRectF QRectArrow4ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectArrow4Path(geometry, w), false);
}

void QRectArrow4ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectArrow4Path(localShapeRect(), a), pen, brush);
}
