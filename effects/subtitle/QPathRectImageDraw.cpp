/*
 * Keeps a drawer's shape box and image rectangle and provides the helpers that produce them.
 * storeBalanced, reached from calcRect, records both; localShapeRect then depends on them, so
 * calcRect must run before drawImage.
 */
#include "effects/subtitle/QPathRectImageDraw.h"

#include <QPolygonF>

#include <cmath>

V_EFFECT::vEffectRect QPathRectImageDraw::localShapeRect() const
{
    V_EFFECT::vEffectRect box = m_shapeRect;
    // For example, a box at x 50 on an image starting at x 40 becomes x 10.
    box.x -= m_imageRect.x();
    box.y -= m_imageRect.y();
    return box;
}

namespace {
// Start and length along one axis, so that the image reaches as far beyond one end of the
// geometry as beyond the other.
void balanceAxis(double start, double length, int before, int after, double *outStart,
                 double *outLength)
{
    // With before 3 and after 7, start moves back by 4 and length grows by 4, so both ends reach
    // 7. With before 7 and after 3, only the length grows by 4.
    if (before < after) {
        *outStart = start - (after - before);
        *outLength = length + (after - before);
    } else {
        *outStart = start;
        *outLength = length + (before - after);
    }
}
}

QRectF QPathRectImageDraw::balancedRect(const V_EFFECT::vEffectRect &geometry, const QRectF &bounds,
                                        bool absolute)
{
    // Each value is how far the path's bounds reach beyond that side of the geometry; a value is
    // negative where the bounds lie inside.
    double dL = geometry.x - bounds.x();
    double dR = bounds.x() + bounds.width() - (geometry.x + geometry.width);
    double dT = geometry.y - bounds.y();
    double dB = bounds.y() + bounds.height() - (geometry.y + geometry.height);
    if (absolute) {
        dL = std::fabs(dL);
        dR = std::fabs(dR);
        dT = std::fabs(dT);
        dB = std::fabs(dB);
    }
    double x, width, y, height;
    // The int() casts cut toward zero, so 3.9 becomes 3 and -0.5 becomes 0.
    balanceAxis(bounds.x(), bounds.width(), int(dL), int(dR), &x, &width);
    balanceAxis(bounds.y(), bounds.height(), int(dT), int(dB), &y, &height);
    return QRectF(x, y, width, height);
}

QRectF QPathRectImageDraw::storeBalanced(const V_EFFECT::vEffectRect &geometry,
                                         const QPainterPath &path, bool absolute)
{
    m_shapeRect = geometry;
    m_imageRect = balancedRect(geometry, path.boundingRect(), absolute);
    return m_imageRect;
}

QPainterPath QPathRectImageDraw::closedPolygon(std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    for (const QPointF &p : points)
        polygon << p;
    // The first point is appended again to close the polygon, so the list needs at least one
    // point.
    polygon << *points.begin();
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}
