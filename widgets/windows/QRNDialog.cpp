/*
 * Joins QDialog with the drawing mix-in by forwarding each Qt handler, so the drawn frame, move
 * strip and grips work while the dialog keeps its modal behaviour.
 */
#include "widgets/windows/QRNDialog.h"

#include "widgets/windows/QRNWindowSurface.h"

QRNDialog::QRNDialog(QWidget* parent)
    : QDialog(parent)
    , QBaseDrawWidget(this, DialogType)
{
}

QRNDialog::~QRNDialog() = default;

int QRNDialog::exec()
{
    return QDialog::exec();
}

void QRNDialog::setVisible(bool visible)
{
    // Held across QDialog::setVisible, so whatever the surface sets up holds while the window is
    // shown or hidden, and ends when it leaves scope.
    const QRNWindowSurface surface(this, visible);
    QDialog::setVisible(visible);
}

bool QRNDialog::event(QEvent* event)
{
    // The mix-in sees each event first; when it reports the event handled, Qt's own handler is
    // skipped.
    if (QBaseDrawWidget::event(event))
        return true;
    return QWidget::event(event);
}

void QRNDialog::mousePressEvent(QMouseEvent* event)
{
    // Qt's default handling runs before the mix-in acts on the press.
    QWidget::mousePressEvent(event);
    QBaseDrawWidget::mousePressEvent(event);
}

void QRNDialog::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    QBaseDrawWidget::mouseReleaseEvent(event);
}

void QRNDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    QBaseDrawWidget::mouseDoubleClickEvent(event);
}

void QRNDialog::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    QBaseDrawWidget::mouseMoveEvent(event);
}

void QRNDialog::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QBaseDrawWidget::focusOutEvent(event);
}

void QRNDialog::paintEvent(QPaintEvent* event)
{
    // The mix-in paints after Qt, so its background and title end up over what QWidget drew.
    QWidget::paintEvent(event);
    QBaseDrawWidget::paintEvent(event);
}

void QRNDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QBaseDrawWidget::resizeEvent(event);
}

void QRNDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QBaseDrawWidget::showEvent(event);
}

bool QRNDialog::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // Native messages reach Qt only when the mix-in declines them.
    if (QBaseDrawWidget::nativeEvent(eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}
