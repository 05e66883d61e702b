#pragma once

#include <QList>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <QPointF>

class QPixmap;

// A tool that marks regions on a mask canvas owned by the host. Events arrive in canvas pixels;
// the tool collects its stroke and paints it when CheckPt says a paint is due.
class QBaseDrawTool : public QObject
{
    Q_OBJECT
public:
    enum PointType : qint32 { PT_Press = 0, PT_Release = 1, PT_Move = 2, PT_Track = 3 };
    enum MouseButton : qint32 { MB_Left = 0, MB_Right = 1 };

    static QColor maskColor() { return QColor(103, 107, 255, 128); }

    explicit QBaseDrawTool(QObject *parent = nullptr);
    ~QBaseDrawTool() override;

    virtual void ClearDrawPt() = 0;
    virtual int ToolID() const;
    virtual void SetPen(const QPen &pen);
    virtual QPen GetPen() const;
    virtual bool CheckPt(const QPoint &pt, PointType type, MouseButton button) = 0;
    virtual void Draw() = 0;

    void SetCanvas(QPixmap *canvas);
    void GetInitCanvas();
    QPixmap *GetCanvas() const;

    void AddDrawPt(const QPoint &pt, PointType type, MouseButton button);
    void Update();

    void SetPointList(const QList<QPoint> &points);
    QList<QPoint> GetPointList() const;
    void SetPointFList(const QList<QPointF> &points);
    QList<QPointF> GetPointFList() const;

protected:
    // Draw paints only while both the canvas and its snapshot exist.
    bool canPaint() const;

    qint32 toolId = 0;
    QPixmap *canvas = nullptr;
    QPixmap *initCanvas = nullptr;
    QList<QPoint> pointList;
    QList<QPointF> pointFList;
    QPen pen;
};
