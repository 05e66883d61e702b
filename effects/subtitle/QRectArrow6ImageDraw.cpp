/*
 * Builds the Arrow 5 polygon mirrored left to right: the body runs from xl to xr, the head points
 * left from xl, and the points start at the top right.
 */
#include "effects/subtitle/QRectArrow6ImageDraw.h"

QPainterPath QRectArrow6ImageDraw::CreateRectArrow6Path(const V_EFFECT::vEffectRect &box, double a,
                                                        double k, double)
{
    const double bx = box.x - 6, by = box.y - 4, bw = box.width + 12, bh = box.height + 8;
    const int x0 = int(bx - a);
    const int y0 = int(by - a);
    const int xr = int(2 * a + bw) + x0;
    // xl is the padded box's left edge moved in by a, while x0 and xr move out by a. As a grows,
    // the body's right end moves outward and its head end moves inward, and the tip still moves
    // outward by headLength plus 2.414 a.
    const int xl = int(bx + a);
    const int yc = int(by + 0.5 * bh);
    const int headLength = int(bh * k);
    // The barb lies about 2.414 a (1 / tan(22.5 degrees)) beyond the head's length.
    const int yq = int(yc - headLength + a / -0.4142135545250516);
    const QPointF tip(xl - int(headLength + a * 2.414), yc);
    return closedPolygon({{double(xr), double(y0)}, {double(xl), double(y0)}, {double(xl), double(yq)},
                          tip, {double(xl), double(2 * yc - yq)}, {double(xl), double(2 * yc - y0)},
                          {double(xr), double(2 * yc - y0)}});
}

QRectF QRectArrow6ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectArrow6Path(geometry, w, HeadScale, HeadAngle), false);
}

void QRectArrow6ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectArrow6Path(localShapeRect(), a, HeadScale, HeadAngle), pen, brush);
}
