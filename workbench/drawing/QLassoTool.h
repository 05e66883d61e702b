#pragma once

#include "workbench/drawing/QBaseDrawTool.h"

#include <QPainterPath>
#include <QVector>

// A free-hand outline, filled when the button is released.
class QLassoTool : public QBaseDrawTool
{
    Q_OBJECT
public:
    explicit QLassoTool(QObject *parent = nullptr);

    void ClearDrawPt() override;
    bool CheckPt(const QPoint &pt, PointType type, MouseButton button) override;
    void Draw() override;

private:
    QPainterPath path;
    QVector<double> dashes{4, 4, 4, 4};
};
