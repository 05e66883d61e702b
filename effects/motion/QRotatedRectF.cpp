/*
 * Computes the corners of a rectangle turned about its centre, and the overlap polygon of two such
 * rectangles. SetAngle stores the angle, derives its radians and recomputes the corners, so both
 * constructors go through it, and the corners only match a new angle when it is called.
 * Intersection gathers the corners of each rectangle that lie inside the other, then the crossings
 * of their edges, and bubble-sorts them round their centroid with exchange deciding each swap.
 */
#include "effects/motion/QRotatedRectF.h"

#include "effects/motion/WMMaskRule.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653;

bool insideVertices(const QPointF* v, const QPointF& p)
{
    double minX = v[0].x(), maxX = v[0].x(), minY = v[0].y(), maxY = v[0].y();
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x());
        maxX = std::max(maxX, v[i].x());
        minY = std::min(minY, v[i].y());
        maxY = std::max(maxY, v[i].y());
    }
    // Points outside the corners' bounding box are rejected cheaply; points exactly on the box's
    // border still go on to WMMaskRule::IsInside.
    if (p.x() < minX || p.x() > maxX || p.y() < minY || p.y() > maxY)
        return false;
    const double xs[4] = {v[0].x(), v[1].x(), v[2].x(), v[3].x()};
    const double ys[4] = {v[0].y(), v[1].y(), v[2].y(), v[3].y()};
    return WMMaskRule::IsInside(4, xs, ys, p.x(), p.y());
}

// Whether a (at m) and b (at m + 1) change places when sorting round the centroid.
bool exchange(const QPointF& a, const QPointF& b, double cx, double cy)
{
    const double dax = a.x() - cx, day = a.y() - cy;
    const double dbx = b.x() - cx, dby = b.y() - cy;
    // A point at or right of the centroid column comes after one left of it, whatever their rows.
    if (dax >= 0 && dbx < 0)
        return true;
    if (dax < 0 && dbx >= 0)
        return false;
    // On the centroid's own column, y ascends when either point is at or below the centroid row,
    // and descends when both are above.
    if (dax == 0 && dbx == 0) {
        if (day >= 0 || dby >= 0)
            return a.y() > b.y();
        return b.y() > a.y();
    }
    // In doubles: offsets truncated to whole pixels give the wrong turn for two close points
    // in nearly the same direction, and the polygon then crosses itself.
    const double d = dax * dby - dbx * day;
    if (d < 0)
        return true;
    if (d > 0)
        return false;
    // In line with the centroid on the same side, the farther point moves later.
    return dax * dax + day * day > dbx * dbx + dby * dby;
}

} // namespace

QRotatedRectF::QRotatedRectF(const QRectF& rect, int angle)
    : m_rect(rect)
{
    SetAngle(angle);
}

QRotatedRectF::QRotatedRectF(double x, double y, double width, double height, int angle)
    : m_rect(x, y, width, height)
{
    SetAngle(angle);
}

void QRotatedRectF::SetAngle(int angle)
{
    // Only 360 is folded to 0; negative angles and angles above 360 are stored and turned into
    // radians as given.
    m_angle = angle == 360 ? 0 : angle;
    m_radians = m_angle * kPi / 180;
    CalcRotatedVertex();
}

void QRotatedRectF::CalcRotatedVertex()
{
    const double x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    m_vertices[0] = QPointF(x, y);
    m_vertices[1] = QPointF(x + w, y);
    m_vertices[2] = QPointF(x + w, y + h);
    m_vertices[3] = QPointF(x, y + h);

    // Turned as the equal angle in [0, 360): a layer at −30 degrees covers what one at 330
    // covers. Half and whole turns keep the exact corners.
    const int turn = (m_angle % 360 + 360) % 360;
    // Example: 540 gives turn 180 and −30 gives turn 330; at 0 or 180 the unturned corners and
    // their order are kept.
    if (turn % 180 == 0)
        return;
    const double radians = turn * kPi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double cx = x + w * 0.5, cy = y + h * 0.5;
    for (QPointF& v : m_vertices) {
        const double px = v.x() - cx, py = v.y() - cy;
        v = QPointF((px * c - py * s + cx) + 0.5, (px * s + py * c + cy) + 0.5);
    }
}

QVector<QPointF> QRotatedRectF::Intersection(QRotatedRectF other) const
{
    QVector<QPointF> points;
    const QPointF* a = m_vertices;
    const QPointF* b = other.m_vertices;
    for (int i = 0; i < 4; ++i) {
        if (insideVertices(a, b[i]))
            points << b[i];
    }
    for (int i = 0; i < 4; ++i) {
        if (insideVertices(b, a[i]))
            points << a[i];
    }
    // The limit is checked before each edge of other, so up to four crossings can still be added
    // once the list holds seven points.
    for (int i = 0; i < 4 && points.size() <= 7; ++i) {
        const QLineF edgeB(b[i], b[(i + 1) % 4]);
        for (int k = 0; k < 4; ++k) {
            QPointF crossing;
            if (edgeB.intersects(QLineF(a[k], a[(k + 1) % 4]), &crossing) == QLineF::BoundedIntersection)
                points << crossing;
        }
    }
    const int n = points.size();
    if (n == 0)
        return points;

    double sumX = 0, sumY = 0;
    for (const QPointF& p : points) {
        sumX += p.x();
        sumY += p.y();
    }
    const double cx = sumX / n, cy = sumY / n;
    // At most n − 1 passes, ending early once a pass swaps nothing.
    for (int pass = 0; pass < n - 1; ++pass) {
        bool exchanged = false;
        for (int m = 0; m <= n - 2 - pass; ++m) {
            if (exchange(points[m], points[m + 1], cx, cy)) {
                std::swap(points[m], points[m + 1]);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
    return points;
}
