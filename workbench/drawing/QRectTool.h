#pragma once

#include "workbench/drawing/QBaseDrawTool.h"

// Fills the rectangle between the press and the release; the canvas stays as it was during the drag.
class QRectTool : public QBaseDrawTool
{
    Q_OBJECT
public:
    explicit QRectTool(QObject *parent = nullptr);

    void ClearDrawPt() override;
    bool CheckPt(const QPoint &pt, PointType type, MouseButton button) override;
    void Draw() override;

private:
    QPoint curPoint;
};
