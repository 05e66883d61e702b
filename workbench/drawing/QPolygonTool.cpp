/*
 * Collects polygon corners from left presses and fills the closed polygon with the mask colour,
 * either when a press lands near the first corner or when Draw receives corners as canvas
 * fractions in pointFList. A right press discards the corners gathered so far.
 */
#include "workbench/drawing/QPolygonTool.h"

#include <QPainter>
#include <QPixmap>

#include <cstdlib>

QPolygonTool::QPolygonTool(QObject *parent) : QBaseDrawTool(parent)
{
    toolId = 3;
    pen = QPen(maskColor(), 2);
}

void QPolygonTool::clearPath()
{
    pointList.clear();
    path = QPainterPath();
}

void QPolygonTool::ClearDrawPt()
{
    clearPath();
    lastPoint = QPoint(-1, -1);
}

bool QPolygonTool::nearFirstPoint(const QPoint &pt) const
{
    // With a pen width of 2, a press within 4 pixels of the first corner on both axes closes the
    // polygon.
    const int reach = 2 * pen.width();
    const QPoint first = pointList.first();
    return std::abs(pt.x() - first.x()) <= reach && std::abs(pt.y() - first.y()) <= reach;
}

bool QPolygonTool::CheckPt(const QPoint &pt, PointType type, MouseButton button)
{
    if (type != PT_Press)
        return false;
    if (button == MB_Right) {
        clearPath();
        return false;
    }
    if (button != MB_Left)
        return false;
    if (pointList.isEmpty()) {
        pointList.append(pt);
    } else if (nearFirstPoint(pt)) {
        // Fewer than three corners outline no area, so closing them only discards them.
        if (pointList.size() >= 3)
            Draw();
        clearPath();
    } else {
        pointList.append(pt);
    }
    return false;
}

void QPolygonTool::Draw()
{
    if (!canPaint())
        return;
    if (pointList.isEmpty() && pointFList.size() >= 2) {
        // The overlay's list ends with the closing point, which stands in for the first entry.
        for (int i = 1; i < pointFList.size(); ++i) {
            const QPointF &f = pointFList.at(i);
            // Fractions scale to canvas pixels and truncate: 0.5 on an 801-pixel-wide canvas gives
            // x 400.
            pointList.append(QPoint(int(f.x() * canvas->width()), int(f.y() * canvas->height())));
        }
    }
    if (pointList.isEmpty())
        return;
    path = QPainterPath();
    path.moveTo(pointList.first());
    for (int i = 1; i < pointList.size(); ++i)
        path.lineTo(pointList.at(i));
    path.closeSubpath();
    pointList.clear();
    pointFList.clear();
    QPainter painter(canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(path, maskColor());
}
