/*
 * Declares the editor's view of one overlay item: the stored setting, inherited so its fields are
 * read directly, plus editor-only state, namely resolution, current move state, rotate handle
 * placement and handle size. The setting part can be swapped without touching that state, and the
 * manager works on copies while dragging.
 */
#pragma once

#include "workbench/transform/GesturePaintData.h"
#include "workbench/transform/QRNGOGestureSetting.h"
#include "workbench/transform/QRNGOMoveState.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// One overlay item as the editor handles it: its setting, hit test, paint data and snap
// points. Pixel values come from the frame size the caller passes in.
class QRNGOGestureData : public QRNGOGestureSetting {
public:
    // Where the rotate handle sits: beside the centre, or one and a half handle sizes beyond the
    // middle of the named edge.
    enum RotatePtType : int {
        RotatePtCenter = 0,
        RotatePtLeft = 1,
        RotatePtTop = 2,
        RotatePtRight = 3,
        RotatePtBottom = 4,
    };

    QRNGOGestureData() = default;
    QRNGOGestureData(const QRNGOGestureSetting &setting, QSize resolution);
    QRNGOGestureData(const QRNGOGestureData &other);
    QRNGOGestureData &operator=(const QRNGOGestureData &other);

    QRNGOGestureSetting gestureSetting() const;
    void setGestureSetting(const QRNGOGestureSetting &setting);
    void setResolution(QSize resolution) { m_resolution = resolution; }
    QSize getResolution() const { return m_resolution; }
    void setMoveState(QRNGOMoveState state) { m_moveState = state; }
    QRNGOMoveState getMoveState() const { return m_moveState; }
    void setRotatePtType(RotatePtType type) { m_rotatePtType = type; }
    RotatePtType getRotatePtType() const { return m_rotatePtType; }
    int handleSize() const { return m_handleSize; }

    void reset();
    // The manager uses this to tell a cleared current item from a picked one.
    bool isNull() const { return itemData == nullptr; }

    QRNGOMoveState getMoveStateFromMouseMovePoint(QPoint mouse, QSize frame, bool centreOnly) const;
    GesturePaintData getGesturePaintData(QSize frame) const;

    static QList<QPointF> getPointListForAngle(const QRNGOGestureSetting *setting, QSize frame, bool pixels);
    static QList<QPointF> getNearPointList(const QRNGOGestureSetting *setting, QSize frame, QRNGOMoveState state);
    static QList<double> getNearPointAxis(const QList<QPointF> &points, bool xAxis);

    void RotateGestureSettingAngle(QPoint p1, QPoint p2, QSize frame);

    QPointF getCenterPointF() const;
    QPointF getCenterPointF(QSize frame) const;
    QPoint getCenterPoint(QSize frame) const;
    QRectF getOrignalRectF() const;
    QRectF getOrignalRectF(QSize frame) const;
    QRect getOrignalRect(QSize frame) const;
    QPainterPath getResponseArea(QSize frame) const;

private:
    // Side in pixels of each square handle, used for hit testing and for the gap outline pieces
    // leave around handles.
    static constexpr int HandleSize = 10;

    QPointF rotateHandle(QPointF centre, double left, double top, double right, double bottom) const;

    QSize m_resolution{0, 0};
    QRNGOMoveState m_moveState = MoveNone;
    // Copying, assignment and reset() all set this back to HandleSize.
    int m_handleSize = HandleSize;
    RotatePtType m_rotatePtType = RotatePtCenter;
};
