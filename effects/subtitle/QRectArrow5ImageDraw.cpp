/*
 * Builds a right-pointing block arrow as one seven-point polygon: along the body, up to a barb,
 * out to the tip and back, each lower point mirrored about the centre line yc. calcRect grows it
 * by the line width and drawImage by the given inset.
 */
#include "effects/subtitle/QRectArrow5ImageDraw.h"

QPainterPath QRectArrow5ImageDraw::CreateRectArrow5Path(const V_EFFECT::vEffectRect &box, double a,
                                                        double k, double)
{
    const double bx = box.x - 6, by = box.y - 4, bw = box.width + 12, bh = box.height + 8;
    const int x0 = int(bx - a);
    const int y0 = int(by - a);
    const int xr = int(bx + bw - a);
    const int yc = int(by + 0.5 * bh);
    // With HeadScale 1 the head is as long as the padded box is high. Box height 20, a = 0: bh 28,
    // barb 28 above yc, tip 28 beyond xr, so both head edges run at 45 degrees and meet at a right
    // angle.
    const int headLength = int(bh * k);
    // The barb lies about 2.414 a (1 / tan(22.5 degrees)) beyond the head's length.
    const int yq = int(yc - headLength + a / -0.4142135545250516);
    const QPointF tip(xr + int(headLength + a * 2.414), yc);
    return closedPolygon({{double(x0), double(y0)}, {double(xr), double(y0)}, {double(xr), double(yq)},
                          tip, {double(xr), double(2 * yc - yq)}, {double(xr), double(2 * yc - y0)},
                          {double(x0), double(2 * yc - y0)}});
}

QRectF QRectArrow5ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectArrow5Path(geometry, w, HeadScale, HeadAngle), false);
}

void QRectArrow5ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectArrow5Path(localShapeRect(), a, HeadScale, HeadAngle), pen, brush);
}
