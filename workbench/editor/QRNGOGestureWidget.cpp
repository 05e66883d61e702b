/*
 * Implements a canvas that forwards its input, painting and drag events as signals, each with the
 * canvas size so that receivers can map pixels onto the item layout. A mouse press takes focus so
 * that keys follow it. Delete is claimed from application shortcuts and reported twice: once as a
 * delete request and once as a plain key press. Drag positions are turned into fractions of the
 * canvas before they go out.
 */
#include "workbench/editor/QRNGOGestureWidget.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QRNGOGestureWidget::QRNGOGestureWidget(QWidget *parent) : QWidget(parent)
{
    // Tracking reports moves with no button held, so hovering also reaches the move signal.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without this, Qt delivers none of the drag and drop events below.
    setAcceptDrops(true);
}

bool QRNGOGestureWidget::event(QEvent *event)
{
    // Delete removes the selected item even where the application binds it to a shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        // Accepting the override makes Qt deliver the key to keyPressEvent as a KeyPress instead
        // of firing the shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void QRNGOGestureWidget::mousePressEvent(QMouseEvent *event)
{
    // Taking focus on each click is what lets Delete and other keys reach this widget afterwards.
    setFocus(Qt::OtherFocusReason);
    emit emitGestureMousePressPoint(event->localPos().toPoint(), size());
}

void QRNGOGestureWidget::mouseReleaseEvent(QMouseEvent *)
{
    emit emitGestureMouseRelease(size());
}

void QRNGOGestureWidget::mouseMoveEvent(QMouseEvent *event)
{
    emit emitGestureMouseMovePoint(event, size());
}

void QRNGOGestureWidget::keyPressEvent(QKeyEvent *event)
{
    // The default leaves the key unaccepted, so the window sees it after the editor.
    QWidget::keyPressEvent(event);
    if (event->matches(QKeySequence::Delete))
        emit emitDeleteSeletedGestureData();
    emit emitKeyPressEvent(event);
}

void QRNGOGestureWidget::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    emit emitKeyReleaseEvent(event);
}

void QRNGOGestureWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit emitFocusOutEvent(event);
}

void QRNGOGestureWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void QRNGOGestureWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit emitGestureLeaveEvent(event);
}

void QRNGOGestureWidget::paintEvent(QPaintEvent *)
{
    // The painter lives only until this returns, so receivers must draw during the emission,
    // through a direct connection.
    QPainter painter(this);
    emit emitGesturePaintEvent(&painter, size());
}

QPointF QRNGOGestureWidget::fractionOf(QPointF position) const
{
    // Rounds to whole pixels before dividing: (99.6, 50.2) on a 200 by 100 canvas gives (100/200,
    // 50/100) = (0.5, 0.5).
    return QPointF(double(qRound(position.x())) / width(), double(qRound(position.y())) / height());
}

void QRNGOGestureWidget::dragEnterEvent(QDragEnterEvent *event)
{
    emit emitDragEnterEvent(event, fractionOf(event->posF()));
}

void QRNGOGestureWidget::dragMoveEvent(QDragMoveEvent *event)
{
    emit emitDragMoveEvent(event, fractionOf(event->posF()));
}

void QRNGOGestureWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    emit emitDragLeaveEvent(event);
}

void QRNGOGestureWidget::dropEvent(QDropEvent *event)
{
    emit emitDropEvent(event, fractionOf(event->posF()));
}
