#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>

// A rectangle turned by whole degrees about its centre, in frame pixels (y downwards, so a
// positive angle turns clockwise on the screen), with its four corners computed once.
class QRotatedRectF
{
public:
    QRotatedRectF(const QRectF& rect, int angle);
    QRotatedRectF(double x, double y, double width, double height, int angle);

    void SetAngle(int angle);
    void CalcRotatedVertex();
    // The four corners: top-left, top-right, bottom-right, bottom-left of the unturned rectangle.
    const QPointF* GetVertex() const { return m_vertices; }
    // The overlap with `other` as points sorted clockwise on the screen round their centroid;
    // a point found twice (a corner that is also an edge crossing) is listed twice.
    QVector<QPointF> Intersection(QRotatedRectF other) const;

    int Angle() const { return m_angle; }
    double Radians() const { return m_radians; }
    QRectF Rect() const { return m_rect; }

private:
    QRectF m_rect;
    int m_angle = 0;
    double m_radians = 0;
    QPointF m_vertices[4];
};
