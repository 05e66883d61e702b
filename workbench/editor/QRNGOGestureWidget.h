/*
 * Declares a canvas widget whose signals are its whole interface: paint, mouse, key, focus, leave
 * and drag events each go out as one signal, most with the canvas size in pixels. The event and
 * painter pointers refer to objects that exist only while that event is being dispatched, so they
 * are valid only during the handling of the signal.
 */
#pragma once

#include <QPointF>
#include <QSize>
#include <QWidget>

class QPainter;

// The transform editor's canvas: it paints and handles nothing itself, but hands every
// event with its own size to whoever draws and edits the items on it.
class QRNGOGestureWidget : public QWidget {
    Q_OBJECT

public:
    explicit QRNGOGestureWidget(QWidget *parent = nullptr);

signals:
    void emitGesturePaintEvent(QPainter *painter, QSize size);
    void emitGestureMouseMovePoint(QMouseEvent *event, QSize size);
    // The press point is in canvas pixels, rounded to whole numbers.
    void emitGestureMousePressPoint(QPoint point, QSize size);
    void emitGestureMouseRelease(QSize size);
    // Sent only for the Delete key sequence, just before the same press goes out through
    // emitKeyPressEvent.
    void emitDeleteSeletedGestureData();
    void emitKeyPressEvent(QKeyEvent *event);
    void emitKeyReleaseEvent(QKeyEvent *event);
    void emitFocusOutEvent(QFocusEvent *event);
    void emitGestureLeaveEvent(QEvent *event);
    // Drag positions in fractions of the canvas.
    void emitDragEnterEvent(QDragEnterEvent *event, QPointF position);
    void emitDragLeaveEvent(QDragLeaveEvent *event);
    void emitDragMoveEvent(QDragMoveEvent *event, QPointF position);
    void emitDropEvent(QDropEvent *event, QPointF position);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Maps a canvas pixel position to its share of the width and height.
    QPointF fractionOf(QPointF position) const;
};
