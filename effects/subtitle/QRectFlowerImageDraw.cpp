/*
 * Draws a flower whose disc is a circle as wide as the padded box's longer side, centred on it,
 * with eight petal circles centred on its rim every 45 degrees. flowerParts gives the overlapping
 * parts for bounds and fills; CreateRectFlowerPath unites them for an outline.
 */
#include "effects/subtitle/QRectFlowerImageDraw.h"

#include <algorithm>

QPainterPath QRectFlowerImageDraw::flowerParts(const V_EFFECT::vEffectRect &box, double a)
{
    const int iw = int(box.width + 12);
    const int ih = int(box.height + 8);
    const int D = std::max(iw, ih);
    const int R = D / 2;
    const double dx = box.x - 6 + iw / 2 - R;
    const double dy = box.y - 4 + ih / 2 - R;
    // The inset grows the petals only; the disc stays the size of the box.
    const int petal = int(D / 4 + a);

    const QPointF centre(dx + R, dy + R);
    const double s = R / 1.4142135623730951;
    const QPointF petals[] = {
        {dx + D, dy + R}, {dx + R, dy}, {dx, dy + R}, {dx + R, dy + D},
        {centre.x() + s, centre.y() - s}, {centre.x() - s, centre.y() - s},
        {centre.x() - s, centre.y() + s}, {centre.x() + s, centre.y() + s},
    };
    QPainterPath parts;
    parts.setFillRule(Qt::WindingFill);
    parts.addEllipse(QRectF(dx, dy, D, D));
    for (const QPointF &p : petals)
        parts.addEllipse(p, petal, petal);
    return parts;
}

QPainterPath QRectFlowerImageDraw::CreateRectFlowerPath(const V_EFFECT::vEffectRect &box, double a)
{
    // The disc first, then the petals in their order, each joined to what is there.
    const QList<QPolygonF> shapes = flowerParts(box, a).toSubpathPolygons();
    QPainterPath path;
    for (const QPolygonF &shape : shapes) {
        QPainterPath part;
        part.addPolygon(shape);
        part.closeSubpath();
        // The first polygon starts the path, since there is nothing yet to join it to.
        path = path.isEmpty() ? part : path.united(part);
    }
    return path;
}

QRectF QRectFlowerImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, flowerParts(geometry, w), false);
}

void QRectFlowerImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    const V_EFFECT::vEffectRect box = localShapeRect();
    paintPath(image, pen.style() == Qt::NoPen ? flowerParts(box, a) : CreateRectFlowerPath(box, a),
              pen, brush);
}
