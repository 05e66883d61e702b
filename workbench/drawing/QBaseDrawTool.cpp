/*
 * Keeps a tool's pen, a pointer to the host's canvas, its own copy of that canvas made on each
 * SetCanvas, and the stroke point lists. AddDrawPt passes each event to the subclass's CheckPt and
 * calls Draw only when CheckPt returns true.
 */
#include "workbench/drawing/QBaseDrawTool.h"

#include <QPixmap>

QBaseDrawTool::QBaseDrawTool(QObject *parent) : QObject(parent) {}

QBaseDrawTool::~QBaseDrawTool()
{
    // Only the copy is owned; the canvas belongs to the host.
    delete initCanvas;
}

int QBaseDrawTool::ToolID() const
{
    return toolId;
}

void QBaseDrawTool::SetPen(const QPen &newPen)
{
    pen = newPen;
}

QPen QBaseDrawTool::GetPen() const
{
    return pen;
}

void QBaseDrawTool::SetCanvas(QPixmap *newCanvas)
{
    canvas = newCanvas;
    GetInitCanvas();
}

void QBaseDrawTool::GetInitCanvas()
{
    delete initCanvas;
    // A null canvas leaves no copy, so canPaint turns false.
    initCanvas = canvas ? new QPixmap(*canvas) : nullptr;
}

QPixmap *QBaseDrawTool::GetCanvas() const
{
    return canvas;
}

void QBaseDrawTool::AddDrawPt(const QPoint &pt, PointType type, MouseButton button)
{
    if (CheckPt(pt, type, button))
        Draw();
}

void QBaseDrawTool::Update()
{
    Draw();
}

void QBaseDrawTool::SetPointList(const QList<QPoint> &points)
{
    pointList = points;
}

QList<QPoint> QBaseDrawTool::GetPointList() const
{
    return pointList;
}

void QBaseDrawTool::SetPointFList(const QList<QPointF> &points)
{
    pointFList = points;
}

QList<QPointF> QBaseDrawTool::GetPointFList() const
{
    return pointFList;
}

bool QBaseDrawTool::canPaint() const
{
    return canvas && initCanvas;
}
