#pragma once

#include "workbench/editor/GestureItem.h"

#include <QList>
#include <QObject>
#include <QPointF>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;

// The owner of the items that a transform editor window edits: it answers for the items
// and the video size, takes the selection and every change, and tells the window what
// changed on its side.
class QBaseGestureSubject : public QObject {
    Q_OBJECT

public:
    explicit QBaseGestureSubject(QObject *parent = nullptr) : QObject(parent) {}

    virtual int getVideoWidth() = 0;
    virtual int getVideoHeight() = 0;
    // The items visible at the current play time.
    virtual bool getPlayTimeItem(QList<GestureItem> &items) = 0;
    virtual bool getAllItem(QList<GestureItem> &items) = 0;
    virtual bool setSelectItem(GestureItem item) = 0;
    virtual void setAllItemUnselect() = 0;
    virtual bool updateItem(GestureItem item) = 0;
    virtual void deleteSelected() = 0;
    virtual void endUpdataItem() = 0;

signals:
    void emitOpeareteChange();
    void emitPlayState(bool playing);
    void emitResolutionChange();
    void emitItemSelectChanged(QList<GestureItem> items);
    void emitUptateItemGeometry(GestureItem item);
    void emitUptateItemRotate(GestureItem item);
    // Drags over the editor, positions in fractions of its canvas.
    void emitGestureDragEnterEvent(QDragEnterEvent *event, QPointF position);
    void emitGestureDragLeaveEvent(QDragLeaveEvent *event);
    void emitGestureDragMoveEvent(QDragMoveEvent *event, QPointF position);
    void emitGestureDropEvent(QDropEvent *event, QPointF position);
};
