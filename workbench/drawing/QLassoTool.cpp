#include "workbench/drawing/QLassoTool.h"

#include <QPainter>
#include <QPixmap>

QLassoTool::QLassoTool(QObject *parent) : QBaseDrawTool(parent)
{
    toolId = 2;
    pen = QPen(maskColor(), 1, Qt::SolidLine);
}

void QLassoTool::ClearDrawPt()
{
    path = QPainterPath();
    pointList.clear();
}

bool QLassoTool::CheckPt(const QPoint &pt, PointType type, MouseButton)
{
    switch (type) {
    case PT_Press:
        pointList.append(pt);
        path.moveTo(pt);
        break;
    case PT_Move:
        path.lineTo(pt);
        break;
    case PT_Release:
        path.lineTo(pt);
        path.closeSubpath();
        pointList.clear();
        Draw();
        path = QPainterPath();
        break;
    default:
        break;
    }
    // The fill happens at the release above, never through AddDrawPt.
    return false;
}

void QLassoTool::Draw()
{
    // A stroke still running keeps its first point in the list: nothing is filled until it ends.
    if (!canPaint() || !pointList.isEmpty())
        return;
    QPainter painter(canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(path, maskColor());
}
