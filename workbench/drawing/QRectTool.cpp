#include "workbench/drawing/QRectTool.h"

#include <QPainter>
#include <QPixmap>

QRectTool::QRectTool(QObject *parent) : QBaseDrawTool(parent)
{
    toolId = 1;
}

void QRectTool::ClearDrawPt()
{
    pointList.clear();
}

bool QRectTool::CheckPt(const QPoint &pt, PointType type, MouseButton)
{
    curPoint = QPoint(0, 0);
    switch (type) {
    case PT_Press:
        pointList.append(pt);
        return true;
    case PT_Move:
        curPoint = pt;
        return true;
    case PT_Release:
        pointList.append(pt);
        Draw();
        pointList.clear();
        // The new rectangle becomes part of the state the next drag restores.
        if (initCanvas && canvas)
            *initCanvas = *canvas;
        return false;
    default:
        return false;
    }
}

void QRectTool::Draw()
{
    if (!canPaint())
        return;
    *canvas = *initCanvas;
    if (pointList.size() != 2)
        return;
    QPainter painter(canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A drag up or to the left still fills the rectangle the pointer spanned.
    painter.fillRect(QRect(pointList.at(0), pointList.at(1)).normalized(), maskColor());
}
