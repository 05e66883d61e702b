/*
 * Joins QMainWindow with the drawing mix-in by forwarding each Qt handler. For mouse, focus,
 * paint, resize and show events Qt's handling runs first and the mix-in's after; for generic and
 * native events the mix-in goes first, and a true result stops Qt's own handling.
 */
#include "widgets/windows/QRNMainWindow.h"

QRNMainWindow::QRNMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , QBaseDrawWidget(this, MainWindowType)
{
}

QRNMainWindow::~QRNMainWindow() = default;

bool QRNMainWindow::event(QEvent* event)
{
    if (QBaseDrawWidget::event(event))
        return true;
    // Only events the mix-in does not take reach QMainWindow.
    return QMainWindow::event(event);
}

void QRNMainWindow::mousePressEvent(QMouseEvent* event)
{
    // These handlers call QWidget's versions rather than QMainWindow's before the mix-in.
    QWidget::mousePressEvent(event);
    QBaseDrawWidget::mousePressEvent(event);
}

void QRNMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    QBaseDrawWidget::mouseReleaseEvent(event);
}

void QRNMainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    QBaseDrawWidget::mouseDoubleClickEvent(event);
}

void QRNMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    QBaseDrawWidget::mouseMoveEvent(event);
}

void QRNMainWindow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QBaseDrawWidget::focusOutEvent(event);
}

void QRNMainWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QBaseDrawWidget::paintEvent(event);
}

void QRNMainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QBaseDrawWidget::resizeEvent(event);
}

void QRNMainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QBaseDrawWidget::showEvent(event);
}

bool QRNMainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    if (QBaseDrawWidget::nativeEvent(eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}
