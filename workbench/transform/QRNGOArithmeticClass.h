#pragma once

#include <QPoint>
#include <QPointF>

// Rotation and distance helpers of the transform editor. Every conversion takes pi as
// 3.1415926535, so results match what stored item angles were computed with.
class QRNGOArithmeticClass {
public:
    static constexpr double Pi = 3.1415926535;
    static constexpr double TwoPi = 6.283185307;

    QRNGOArithmeticClass() {}

    static double radiansFromDegrees(double degrees);

    // Each coordinate is the real result + 0.5, truncated toward zero.
    static void RotateFromDegree(QPoint *out, QPoint p, QPoint centre, double radians);
    static void RotateFromDegreeF(QPointF *out, QPointF p, QPointF centre, double radians);
    static QPointF RotateFromDegreeF(QPointF p, QPointF centre, double radians);
    // Each coordinate truncated toward zero.
    static void RotateFromAngle(QPoint &out, QPoint p, QPoint centre, int degrees);
    static void RotateFromAngleF(QPointF &out, QPointF p, QPointF centre, double degrees);

    // Degrees swept from a to b seen from centre; clockwise on screen is positive.
    static double RotateAngle(QPoint a, QPoint b, QPoint centre);
    static double RotateAngleF(QPointF a, QPointF b, QPointF centre);
    // Radians between a and b seen from centre with y pointing up.
    static void RotateDegree(double *out, QPoint a, QPoint b, QPoint centre);
    static void RotateDegree(double *out, int ax, int ay, int bx, int by, int cx, int cy);

    static double TwoPtDistance(const QPointF &a, const QPointF &b);
    static double TwoPtDistance(const QPoint &a, const QPoint &b);

    // Crossing count against a quadrilateral: its left, top and bottom sides are inside,
    // its right side outside.
    static bool pointIsIntoRect(QPointF p, const QPointF *quad);
    static bool pointIsIntoRect(QPoint p, const QPoint *quad);
};
