#pragma once

#include "workbench/drawing/QBaseDrawTool.h"

#include <QList>
#include <QPen>
#include <QRect>
#include <QVector>
#include <QWidget>

class QPainter;

// A transparent overlay over a displayed picture. The host passes it pointer events in widget
// coordinates; it maps them onto the current tool's canvas, collects lasso and polygon points
// and draws the outline in progress.
class QDrawAssistantWgt : public QWidget
{
    Q_OBJECT
public:
    explicit QDrawAssistantWgt(QWidget *parent = nullptr);

    void SetPen(const QPen &pen);
    QPen GetPen() const;
    void SetTool(QBaseDrawTool *tool);
    QBaseDrawTool *GetTool() const;
    void ClearPoints();
    void AddPoint(const QPoint &pt, QBaseDrawTool::PointType type, QBaseDrawTool::MouseButton button);
    bool IsPtCloseToStartPt(const QPoint &pt) const;
    bool SetLastPoint(const QPoint &pt);
    bool SetLastPointF(const QPointF &pt);
    int GetPointsNum() const;
    void SetImgRect(const QRect &rect, bool remap);
    void SetCanvas(QPixmap *canvas);
    void UpdateMask();

signals:
    void emitLineClose(bool closed);
    void emitPolygonLineEditFinish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // An empty image rectangle (the state before the host places the picture) maps nothing.
    bool hasImage() const;
    QPoint canvasPoint(const QPoint &pt) const;
    QPointF normalisedPoint(const QPoint &pt) const;
    void endStroke();
    void sendLineClose(bool closed);
    void followCloseState(const QPoint &pt);
    void addPolygonPoint(const QPoint &pt, QBaseDrawTool::PointType type, QBaseDrawTool::MouseButton button);
    void strokeTwice(QPainter &painter, const QPainterPath &path);
    void DrawLassoLine(QPainter &painter);
    void DrawPolygonLine(QPainter &painter);
    void DrawRect(QPainter &painter);

    QPen pen;
    QVector<double> dashes{2, 4, 2, 4};
    QList<QPoint> points;
    QRect imgRect{0, 0, -1, -1};
    QList<QPointF> normPoints;
    bool lineClosed = false;
    QBaseDrawTool *tool = nullptr;
};
