/*
 * Builds a freehand stroke path from press, move and release points and paints it onto the canvas
 * with the tool's pen, in a composition mode subclasses can replace. Draw repaints the whole path
 * gathered so far; a release paints once more only when drawsAtRelease agrees, then forgets the
 * path.
 */
#include "workbench/drawing/QPenTool.h"

#include <QPixmap>

QPenTool::QPenTool(QObject *parent) : QBaseDrawTool(parent)
{
    toolId = 4;
    pen = QPen(maskColor(), 20, Qt::SolidLine, Qt::RoundCap);
}

void QPenTool::ClearDrawPt()
{
    path = QPainterPath();
}

bool QPenTool::CheckPt(const QPoint &pt, PointType type, MouseButton)
{
    switch (type) {
    case PT_Press:
        path.moveTo(pt);
        return true;
    case PT_Move:
        path.lineTo(pt);
        return true;
    case PT_Release:
        path.lineTo(pt);
        if (drawsAtRelease(pt))
            Draw();
        ClearDrawPt();
        return true;
    default:
        return false;
    }
}

bool QPenTool::drawsAtRelease(const QPoint &pt) const
{
    if (path.elementCount() == 0)
        return false;
    const QPainterPath::Element first = path.elementAt(0);
    // A press and a release both at (10,10) skip the extra paint; the fractional start coordinates
    // are truncated before comparing.
    return first.isMoveTo() && QPoint(int(first.x), int(first.y)) != pt;
}

QPainter::CompositionMode QPenTool::compositionMode() const
{
    return QPainter::CompositionMode_Source;
}

void QPenTool::Draw()
{
    if (!canPaint())
        return;
    QPainter painter(canvas);
    QPen stroke = pen;
    // The painter skips a fully transparent pen, yet clearing needs the covered pixels.
    if (compositionMode() == QPainter::CompositionMode_Clear)
        stroke.setColor(Qt::black);
    painter.setPen(stroke);
    painter.setCompositionMode(compositionMode());
    // A path holding only its moveTo draws nothing through drawPath, so a single click is painted
    // as a dot.
    if (path.elementCount() == 1) {
        const QPainterPath::Element only = path.elementAt(0);
        painter.drawPoint(QPointF(only.x, only.y));
    } else {
        painter.drawPath(path);
    }
}

void QPenTool::SetPenWidth(int width)
{
    pen.setWidth(width);
}

int QPenTool::GetPenWidth() const
{
    return pen.width();
}
