/*
 * Draws arrow 2 as one seven-point polygon. The box is padded by 6 pixels at each side and 4 at
 * top and bottom, then by a further a (the pen width) on every side. The body runs from bodyLeft
 * to the right edge, and a head with its tip at (xt, yc) and mirrored barbs extends to the left.
 */
#include "effects/subtitle/QRectArrow2ImageDraw.h"

#include <cmath>

QPainterPath QRectArrow2ImageDraw::CreateRectArrow2Path(const V_EFFECT::vEffectRect &box, double a,
                                                        double k, double angleA, double angleB)
{
    const double bx = box.x - 6, by = box.y - 4, bw = box.width + 12, bh = box.height + 8;
    const double tanA = std::tan(angleA);
    const double tanB = std::tan(angleB);
    const int x0 = int(bx - a);
    const int y0 = int(by - a);
    const int xr = int(2 * a + bw) + x0;
    const int yb = int(2 * a + bh) + y0;

    // u is the horizontal shift of an edge at angle A moved outward by a.
    const double u = a / std::sin(angleA);
    const int bodyLeft = int(bx + u + a / tanA);
    const int yc = int(by + (bh + 1) * 0.5);
    // For example, a box 30 high is padded to bh 38, giving a head length of int(1.2 * 38) = 45.
    const int headLength = int(k * bh);
    const int xq = int(bx - bh / (2 * tanA) + u);
    const int xt = int(xq - u - headLength - a / std::sin(angleB));
    // Where the edge rising from the tip at angle B meets the barb's edge rising at angle A.
    const double dx = (xq - xt) * tanA / (tanA - tanB);
    const QPointF barb(int(xt + dx), int(yc - tanB * dx));

    // The second barb reflects the first about yc, which keeps the arrow symmetric.
    return closedPolygon({{double(xr), double(y0)}, {double(bodyLeft), double(y0)}, barb,
                          {double(xt), double(yc)}, {barb.x(), 2 * yc - barb.y()},
                          {double(bodyLeft), double(yb)}, {double(xr), double(yb)}});
}

QRectF QRectArrow2ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    // The pen width w becomes the outline margin a; absolute is false.
    return storeBalanced(geometry, CreateRectArrow2Path(geometry, w, HeadScale, AngleA, AngleB),
                         false);
}

void QRectArrow2ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectArrow2Path(localShapeRect(), a, HeadScale, AngleA, AngleB), pen,
              brush);
}
