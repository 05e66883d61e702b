/*
 * Supplies geometry for the transform editor. It rotates points about a centre in radians or
 * degrees, with float results or integer results that are rounded or truncated. It also gives the
 * signed angle between two points as seen from a centre, the distance between points, and whether
 * a point lies in a quadrilateral, found by counting crossings.
 */
#include "workbench/transform/QRNGOArithmeticClass.h"

#include <cmath>

namespace {

// This is the standard rotation. With Qt's y axis pointing down, a positive angle turns clockwise
// on screen: (10,0) about the origin by π/2 gives (0,10), below the centre.
QPointF turned(QPointF p, QPointF c, double radians)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    return QPointF(c.x() + dx * cs - dy * sn, c.y() + dx * sn + dy * cs);
}

double screenAngle(QPointF p, QPointF c)
{
    // The arguments are swapped, so the angle is measured from straight down toward +x: a point
    // below the centre gives 0 and one to its right gives π/2.
    return std::atan2(p.x() - c.x(), p.y() - c.y());
}

double upAngle(int px, int py, int cx, int cy)
{
    // Nudging x avoids dividing by zero, so a point straight above gives an angle near π/2 rather
    // than exactly π/2.
    if (px == cx)
        ++px;
    // The result is the counter-clockwise angle with y pointing up, in (0, 2π]. Relative (1,-1)
    // gives π/4, (1,1) gives 7π/4, and (1,0) gives 2π rather than 0.
    const double t = std::atan(double(py - cy) / double(px - cx));
    if (px < cx)
        return QRNGOArithmeticClass::Pi - t;
    if (py < cy)
        return -t;
    return QRNGOArithmeticClass::TwoPi - t;
}

} // namespace

double QRNGOArithmeticClass::radiansFromDegrees(double degrees)
{
    return degrees * Pi / 180;
}

void QRNGOArithmeticClass::RotateFromDegree(QPoint *out, QPoint p, QPoint centre, double radians)
{
    // The angle here is in radians. The result is rounded by adding 0.5 and truncating, so 3.6
    // becomes 4, whereas RotateFromAngle only truncates and 3.6 becomes 3.
    const QPointF r = turned(p, centre, radians);
    *out = QPoint(int(std::trunc(r.x() + 0.5)), int(std::trunc(r.y() + 0.5)));
}

void QRNGOArithmeticClass::RotateFromDegreeF(QPointF *out, QPointF p, QPointF centre, double radians)
{
    *out = turned(p, centre, radians);
}

QPointF QRNGOArithmeticClass::RotateFromDegreeF(QPointF p, QPointF centre, double radians)
{
    return turned(p, centre, radians);
}

void QRNGOArithmeticClass::RotateFromAngle(QPoint &out, QPoint p, QPoint centre, int degrees)
{
    const QPointF r = turned(p, centre, radiansFromDegrees(degrees));
    out = QPoint(int(std::trunc(r.x())), int(std::trunc(r.y())));
}

void QRNGOArithmeticClass::RotateFromAngleF(QPointF &out, QPointF p, QPointF centre, double degrees)
{
    out = turned(p, centre, radiansFromDegrees(degrees));
}

double QRNGOArithmeticClass::RotateAngle(QPoint a, QPoint b, QPoint centre)
{
    return RotateAngleF(a, b, centre);
}

double QRNGOArithmeticClass::RotateAngleF(QPointF a, QPointF b, QPointF centre)
{
    // The difference is wrapped into [-π, π] before conversion: screen angles of 170° and -170°
    // give 340°, which becomes -20°.
    double d = screenAngle(a, centre) - screenAngle(b, centre);
    if (d > Pi)
        d -= TwoPi;
    if (d < -Pi)
        d += TwoPi;
    return d * 180 / Pi;
}

void QRNGOArithmeticClass::RotateDegree(double *out, QPoint a, QPoint b, QPoint centre)
{
    RotateDegree(out, a.x(), a.y(), b.x(), b.y(), centre.x(), centre.y());
}

// The result is a radian difference of the y-up angles, not wrapped, so it may reach beyond ±π.
void QRNGOArithmeticClass::RotateDegree(double *out, int ax, int ay, int bx, int by, int cx, int cy)
{
    *out = upAngle(ax, ay, cx, cy) - upAngle(bx, by, cx, cy);
}

double QRNGOArithmeticClass::TwoPtDistance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double QRNGOArithmeticClass::TwoPtDistance(const QPoint &a, const QPoint &b)
{
    return TwoPtDistance(QPointF(a), QPointF(b));
}

bool QRNGOArithmeticClass::pointIsIntoRect(QPointF p, const QPointF *quad)
{
    // A ray is cast to the right of p. Horizontal edges are skipped, and each other edge spanning
    // p's height whose crossing lies right of p counts once; an odd count means inside. For
    // example, in the square (0,0) to (10,10), p=(5,5) crosses only the edge at x=10.
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF &qi = quad[i];
        const QPointF &qj = quad[(i + 1) % 4];
        if (qi.y() == qj.y())
            continue;
        if (p.y() < std::min(qi.y(), qj.y()) || p.y() > std::max(qi.y(), qj.y()))
            continue;
        const double xAt = qi.x() + (p.y() - qi.y()) * (qj.x() - qi.x()) / (qj.y() - qi.y());
        if (xAt > p.x())
            ++crossings;
    }
    return crossings % 2 == 1;
}

bool QRNGOArithmeticClass::pointIsIntoRect(QPoint p, const QPoint *quad)
{
    // Integer corners are converted to floating point, and the float test is reused.
    const QPointF real[4] = {quad[0], quad[1], quad[2], quad[3]};
    return pointIsIntoRect(QPointF(p), real);
}
