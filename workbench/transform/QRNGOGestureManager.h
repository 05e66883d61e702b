/*
 * Declares a QObject that takes painting, mouse, key, focus and enter events through its slots and
 * keeps lists of QRNGOGestureData plus a current and a pressed item as members. Changes leave
 * through signals that carry a QRNGOGestureSetting by value. Each slot gets the canvas size with
 * the event instead of reading a stored one, while resolution is kept as a separate member. Static
 * helpers take all their inputs as parameters and return results through references or return
 * values.
 */
#pragma once

#include "workbench/transform/QRNGOGestureData.h"
#include "workbench/transform/RNGODrawColor.h"

#include <QCursor>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QSize>

// Only pointers to these types appear in the declarations, so forward declarations are enough and
// the header does not include them.
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;

// The interaction engine of the transform editor: the canvas forwards its events here and
// every change of an item leaves as a QRNGOGestureSetting through the signals.
class QRNGOGestureManager : public QObject {
    Q_OBJECT

public:
    explicit QRNGOGestureManager(QObject *parent = nullptr);

    // gestureDatas, paintDatas and allGestureDatas are separate members, each set through its own
    // method of these three.
    void setGestureDatas(const QList<QRNGOGestureData> &datas);
    void setPaintDatas(const QList<QRNGOGestureData> &datas);
    void setAllGestureDatas(const QList<QRNGOGestureData> &datas);
    void setGestureSettingToPaints(const QRNGOGestureSetting &setting);
    void setLineColor(const QColor &color);
    void setPointColor(const QColor &point, const QColor &border);
    void setDrawColor(const RNGODrawColor &colors);
    void setSelectDrawColor(const RNGODrawColor &colors);
    void setNearLineColor(const QColor &near, const QColor &centre);
    // These inline setters only store a flag or a size; any effect comes from code that reads the
    // member later.
    void setSelectDrawAble(bool able) { bSelectDrawAble = able; }
    void setDrawCenterPointEnable(bool enable) { bDrawCenterPointEnable = enable; }
    void setMagnetOtherGestureDatas(bool magnet) { bMagnetOtherGestureDatas = magnet; }
    void setResolution(QSize size) { resolution = size; }
    void setMagnetEable(bool enable) { bMagnetEable = enable; }
    bool getMagnetEable() const { return bMagnetEable; }
    void setRotatePtType(QRNGOGestureData::RotatePtType type) { rotatePtType = type; }
    void setBProhibitOperation(bool prohibit);

    // Returns by value; QList is implicitly shared, so the copy is cheap until either side
    // modifies it.
    QList<QRNGOGestureData> getPaintDatas() const { return paintDatas; }
    QRNGOGestureData getCurrentData() const { return currentData; }
    QRNGOMoveState getMoveState() const { return moveState; }
    bool isCtrlPressed() const { return bCtrlPressed; }

    // Static, so the cursor depends only on the state and angle passed in, not on any manager
    // member.
    static QCursor getCursorFromMouseMoveState(QRNGOMoveState state, int angle);
    // Const, so results can go only into the passed setting and quad array, never into the
    // manager's members.
    void setGestureRectF(QPointF *quad, QRNGOGestureSetting &setting, QPointF oldCentre, QPointF newCentre,
                         QSize canvas, int angle) const;
    // The distances come back through dx and dy, which are passed by reference.
    static void getMoveDistances(double &dx, double &dy, QPoint p1, QPoint p2, QPointF centre, int angle);

    void saveAllNearPos(QSize canvas);
    void gestureNearPointOperate(QRNGOGestureSetting *setting, QMouseEvent *event, QSize canvas, QRNGOMoveState state,
                                 bool flipped);
    void gestureNearOperate(QRNGOGestureSetting *setting, QMouseEvent *event, QSize canvas, QRNGOMoveState state,
                            bool flipped);
    // The outcome is carried by the bool result together with the point and line references.
    static bool findIntersectClosestNearPoint(const QList<QPointF> &points, const QLineF &dragLine, QPointF &point,
                                              QLineF &line);
    void refreshSettingRectF(const QPointF *quad, QRNGOGestureSetting &setting, QSize canvas) const;
    static bool findClosestNearPoint(const QList<QPointF> &a, const QList<QPointF> &b, QPointF &out);
    static QList<int> findGestureNearPosList(const QList<double> &saved, const QList<double> &mine, int extent);
    static double findGestureNearOffest(const QList<double> &a, const QList<double> &b);
    void drawNearLine(QPainter *painter, QSize canvas) const;

public slots:
    // Each slot receives the canvas size with the call, so callers must pass the current size
    // every time.
    void GesturePaintEvent(QPainter *painter, QSize canvas);
    void GestureMousePressPoint(QPoint point, QSize canvas);
    void GestureMouseMovePoint(QMouseEvent *event, QSize canvas);
    void GestureMouseRelease(QSize canvas);
    void GestureKeyPressEvent(QKeyEvent *event);
    void GestureKeyReleaseEvent(QKeyEvent *event);
    void GestureFocusOutEvent(QFocusEvent *event);
    void GestureEnterEvent(QEvent *event);

signals:
    void emitUpdatePaint();
    void emitMousePressGetGestureDatas();
    // The setting is passed by value, so every receiver gets its own copy, including over queued
    // connections.
    void emitCurrentGestureDataChange(QRNGOGestureSetting setting);
    void emitUpdateGestureData(QRNGOGestureSetting setting);
    void emitPressSaveAllGestureDatas();
    void emitGestureOperateStart();
    void emitGestureOperateEnd();

private:
    QWidget *senderWidget() const;
    void repaintSender() const;
    void setSenderCursor(const QCursor &cursor) const;
    void applyDragStep(const QRNGOGestureSetting &setting);
    // Const, so it builds and returns a new setting without changing the manager's state.
    QRNGOGestureSetting resized(QPoint mouse, QSize canvas, bool *flipped) const;
    bool snapSuspended(QMouseEvent *event);
    void snapTurnedResize(QRNGOGestureSetting *setting, QSize canvas, QRNGOMoveState state);
    void fitToMinimum(double &width, double &height) const;

    RNGODrawColor drawColor;
    RNGODrawColor selectDrawColor;
    // Both defaults are fully opaque and apply until replaced.
    QColor nearLineColor{255, 255, 0, 255};
    QColor centerNearLineColor{255, 0, 0, 255};
    QList<QRNGOGestureData> gestureDatas;
    QList<QRNGOGestureData> paintDatas;
    QList<QRNGOGestureData> allGestureDatas;
    QRNGOGestureData currentData;
    QRNGOGestureData pressData;
    // Starts at MoveNone, so no part of an item counts as hovered or dragged before the first
    // mouse event.
    QRNGOMoveState moveState = MoveNone;
    // Used until setResolution replaces it; it is kept apart from the canvas size passed to the
    // slots.
    QSize resolution{800, 600};
    bool bProhibitOperation = false;
    QPoint pressPoint{0, 0};
    bool bPressed = false;
    bool bOperated = false;
    bool bSelectDrawAble = false;
    bool bCtrlPressed = false;
    QList<double> nearXList;
    QList<double> nearYList;
    QList<QPointF> nearPointList;
    // Off by default and set through setMagnetEable, which getMagnetEable reads back.
    bool bMagnetEable = false;
    bool bMagnetOtherGestureDatas = true;
    // Defaults to RotatePtCenter until setRotatePtType changes it.
    QRNGOGestureData::RotatePtType rotatePtType = QRNGOGestureData::RotatePtCenter;
    bool bDrawCenterPointEnable = true;
};
