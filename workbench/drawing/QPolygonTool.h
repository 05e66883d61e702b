#pragma once

#include "workbench/drawing/QBaseDrawTool.h"

#include <QPainterPath>

// A polygon closed by a press near its first corner, or handed over as fractions of the canvas.
class QPolygonTool : public QBaseDrawTool
{
    Q_OBJECT
public:
    explicit QPolygonTool(QObject *parent = nullptr);

    void ClearDrawPt() override;
    bool CheckPt(const QPoint &pt, PointType type, MouseButton button) override;
    void Draw() override;

private:
    void clearPath();
    bool nearFirstPoint(const QPoint &pt) const;

    QPainterPath path;
    QPoint lastPoint{-1, -1};
};
