#pragma once

#include "workbench/drawing/QPenTool.h"

// The pen's stroke, clearing the covered pixels to full transparency.
class QEraserTool : public QPenTool
{
    Q_OBJECT
public:
    explicit QEraserTool(QObject *parent = nullptr);

protected:
    bool drawsAtRelease(const QPoint &pt) const override;
    QPainter::CompositionMode compositionMode() const override;
};
