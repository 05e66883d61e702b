/*
 * Joins the toolkit push button with the state-strip painter. Each event handler forwards to both,
 * with the painter's hook first wherever it sets the state or the press point that the signal or
 * the paint then reads. Mouse signals are emitted only when the painter's hook returns true, and
 * painting falls back to the toolkit whenever no strip is set.
 */
#include "widgets/controls/QRNBaseButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

QRNBaseButton::QRNBaseButton(QWidget* parent)
    : QPushButton(parent)
    , QRNBaseButtonDraw(this)
{
}

QRNBaseButton::~QRNBaseButton() = default;

void QRNBaseButton::seedClick()
{
    click();
}

void QRNBaseButton::addItemCount()
{
    QRNBaseButtonDraw::addItemCount();
}

void QRNBaseButton::timerEvent(QTimerEvent* event)
{
    QAbstractButton::timerEvent(event);
    QRNBaseButtonDraw::timerEvent(event);
}

void QRNBaseButton::mousePressEvent(QMouseEvent* event)
{
    // The hook records the press point before the signal is emitted, so the signal carries the new
    // x. It returns false for buttons other than the left one and when the button is disabled.
    if (QRNBaseButtonDraw::mousePressEvent(event))
        emit mouseDown(event, getMouseMapValue());
    QAbstractButton::mousePressEvent(event);
}

void QRNBaseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (QRNBaseButtonDraw::mouseReleaseEvent(event))
        emit mouseRelease(event, getMouseMapValue());
    QAbstractButton::mouseReleaseEvent(event);
}

void QRNBaseButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // The hook returns true only while the painter holds the pressed state, so moves without a
    // press emit nothing.
    if (QRNBaseButtonDraw::mouseMoveEvent(event))
        emit mouseMove(event, getMouseMapValue());
}

void QRNBaseButton::keyReleaseEvent(QKeyEvent* event)
{
    // These buttons are clicked with the mouse only; a released space key is swallowed.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void QRNBaseButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    QRNBaseButtonDraw::focusInEvent(event);
}

void QRNBaseButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    QRNBaseButtonDraw::focusOutEvent(event);
}

void QRNBaseButton::enterEvent(QEvent* event)
{
    QRNBaseButtonDraw::enterEvent(event);
    emit mouseEnter(event);
    QWidget::enterEvent(event);
    // Puts the arrow cursor back over the button when the painter's flag is on, which is its
    // default.
    if (getEnterIsChangeMouse())
        setCursor(Qt::ArrowCursor);
}

void QRNBaseButton::leaveEvent(QEvent* event)
{
    QRNBaseButtonDraw::leaveEvent(event);
    emit mouseLeave(event);
    QWidget::leaveEvent(event);
}

void QRNBaseButton::paintEvent(QPaintEvent* event)
{
    if (isCustomDraw())
        QRNBaseButtonDraw::paintEvent(event);
    else
        QPushButton::paintEvent(event);
}

void QRNBaseButton::changeEvent(QEvent* event)
{
    // The hook runs first so that the painted state follows an enable change before the toolkit
    // handles the event.
    QRNBaseButtonDraw::changeEvent(event);
    QAbstractButton::changeEvent(event);
}
