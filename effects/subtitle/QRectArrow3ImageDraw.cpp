/*
 * Draws arrow 3 as a six-point chevron with a notch on the left and a point on the right, padded
 * like arrow 2 by 6, 4 and the pen width a.
 */
#include "effects/subtitle/QRectArrow3ImageDraw.h"

namespace {
// tan(30 degrees): the point's and the notch's edges stand at 60 degrees to the axis.
constexpr double Slope = 0.57735;
}

QPainterPath QRectArrow3ImageDraw::CreateRectArrow3Path(const V_EFFECT::vEffectRect &box, double a)
{
    const int x0 = int(box.x - 6 - a);
    const int y0 = int(box.y - 4 - a);
    const int hh = int(box.height + 8 + 2 * a);
    const int half = hh / 2;
    // For example, hh 40 gives half 20 and t = int(20 * 0.57735) = 11.
    const int t = int(half * Slope);
    // Pulls the right-hand edges in by the outline's slanted width.
    const double s = a * Slope;
    const int xw = int(2 * a + box.width + 12) + x0;
    const int x1 = int(xw - s);
    return closedPolygon({{double(x0 - t), double(y0)}, {double(x1), double(y0)},
                          {double(int(xw + t - s)), double(y0 + half)}, {double(x1), double(y0 + hh)},
                          {double(x0 - t), double(y0 + hh)}, {double(x0), double(y0 + half)}});
}

QRectF QRectArrow3ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectArrow3Path(geometry, w), false);
}

void QRectArrow3ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectArrow3Path(localShapeRect(), a), pen, brush);
}
