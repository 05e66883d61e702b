#pragma once

#include "workbench/drawing/QBaseDrawTool.h"

#include <QPainter>
#include <QPainterPath>

// A round pen of the mask colour; every move repaints the stroke from its start.
class QPenTool : public QBaseDrawTool
{
    Q_OBJECT
public:
    explicit QPenTool(QObject *parent = nullptr);

    void ClearDrawPt() override;
    bool CheckPt(const QPoint &pt, PointType type, MouseButton button) override;
    void Draw() override;

    void SetPenWidth(int width);
    int GetPenWidth() const;

protected:
    // Whether the release at pt paints the stroke once more before it is forgotten.
    virtual bool drawsAtRelease(const QPoint &pt) const;
    virtual QPainter::CompositionMode compositionMode() const;

    QPainterPath path;
};
