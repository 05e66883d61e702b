/*
 * A pen stroke that clears pixels instead of painting them, and paints at release even when
 * released where it was pressed.
 */
#include "workbench/drawing/QEraserTool.h"

QEraserTool::QEraserTool(QObject *parent) : QPenTool(parent)
{
    toolId = 5;
    pen = QPen(QColor(0, 0, 0, 0), 20, Qt::SolidLine, Qt::RoundCap);
}

bool QEraserTool::drawsAtRelease(const QPoint &) const
{
    return true;
}

QPainter::CompositionMode QEraserTool::compositionMode() const
{
    return QPainter::CompositionMode_Clear;
}
