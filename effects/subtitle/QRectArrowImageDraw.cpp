/*
 * Builds Arrow 1 as the union of a body rectangle and a head polygon whose barbs come from
 * crossing two lines. calcRect grows the path by the line width, stores the shape and image
 * rectangles, and balances the image around the geometry. drawImage rebuilds the path from
 * localShapeRect with the given inset.
 */
#include "effects/subtitle/QRectArrowImageDraw.h"

#include <QLineF>
#include <QPolygonF>

#include <cmath>

QRectF QRectArrowImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    m_shapeRect = geometry;
    const QRectF bounds =
        creatRectArrowPath(geometry, w, HeadScale, AngleA, AngleB).boundingRect();
    // Geometry at x 0, width 100, bounds from -6 to 150: left 6, right 50, so the image gains 44
    // more on the left.
    const double left = geometry.x - bounds.x();
    const double right = bounds.x() + bounds.width() - (geometry.x + geometry.width);
    // Only the head reaches out on the right: the image grows as far to the left, so the
    // body stays centred in it.
    m_imageRect = right > left
        ? QRectF(bounds.x() - (right - left), bounds.y(), bounds.width() + (right - left),
                 bounds.height())
        : bounds;
    return m_imageRect;
}

void QRectArrowImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, creatRectArrowPath(localShapeRect(), a, HeadScale, AngleA, AngleB), pen,
              brush);
}

QPainterPath QRectArrowImageDraw::creatRectArrowPath(const V_EFFECT::vEffectRect &box, int a,
                                                     double k, double angleA, double angleB)
{
    const int ix = int(box.x - 6);
    const int iy = int(box.y - 4);
    const int iw = int(box.width + 12);
    const int ih = int(box.height + 8);
    const int bodyWidth = int(iw - a / std::tan(angleA));

    const int x0 = ix - a;
    const int y0 = iy - a;
    const int xR = x0 + bodyWidth;
    // With the class's angles, a = 0 and ih = 28: headLength = 0 + 42 + 0 = 42, and the tip lies
    // 42 past xR on the centre line.
    const int headLength =
        int(std::fabs(double(bodyWidth - a - iw)) + ih * k + a / std::sin(angleB));
    const QPointF tip(xR + headLength, iy + ih / 2);
    const int yC = y0 + (ih + 2 * a) / 2;

    const QLineF barbEdge(QPointF(xR, y0),
                          QPointF(xR + ((ih + 2 * a) / 2) / std::tan(angleA), iy + ih / 2));
    const QLineF tipEdge(QPointF(xR, iy + ih / 2 - std::tan(angleB) * headLength), tip);
    QPointF barb;
    // The barb is where the two lines cross when extended past their ends. With the numbers above
    // it falls about 8.9 left of xR and 29.4 above the centre line, which sweeps the barbs back
    // over the body. Only parallel lines give no point, and then the path is empty.
    if (barbEdge.intersects(tipEdge, &barb) == QLineF::NoIntersection)
        return QPainterPath();

    QPolygonF head;
    head << QPointF(xR, y0) << barb << tip << QPointF(barb.x(), 2 * yC - barb.y())
         << QPointF(xR, 2 * yC - y0) << QPointF(xR, y0);
    QPainterPath body;
    body.addRect(QRectF(x0, y0, bodyWidth, ih + 2 * a));
    QPainterPath headPath;
    headPath.addPolygon(head);
    return body.united(headPath);
}
