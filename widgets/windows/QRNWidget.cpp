/*
 * Joins QWidget with the QBaseDrawWidget drawing base by forwarding each overridden event to both.
 * Generic and native events go to the drawing base first and reach QWidget only when it returns
 * false. The specific handlers run QWidget's version first and then the drawing base's.
 */
#include "widgets/windows/QRNWidget.h"

QRNWidget::QRNWidget(QWidget* parent)
    : QWidget(parent)
    , QBaseDrawWidget(this, WidgetType)
{
}

QRNWidget::~QRNWidget() = default;

bool QRNWidget::event(QEvent* event)
{
    // A true return skips QWidget::event, so none of the handlers below run for that event.
    if (QBaseDrawWidget::event(event))
        return true;
    return QWidget::event(event);
}

void QRNWidget::mousePressEvent(QMouseEvent* event)
{
    // QWidget's default runs first, so the drawing base acts after it.
    QWidget::mousePressEvent(event);
    QBaseDrawWidget::mousePressEvent(event);
}

void QRNWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    QBaseDrawWidget::mouseReleaseEvent(event);
}

void QRNWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    QBaseDrawWidget::mouseDoubleClickEvent(event);
}

void QRNWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    QBaseDrawWidget::mouseMoveEvent(event);
}

void QRNWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QBaseDrawWidget::focusOutEvent(event);
}

void QRNWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QBaseDrawWidget::paintEvent(event);
}

void QRNWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QBaseDrawWidget::resizeEvent(event);
}

void QRNWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QBaseDrawWidget::showEvent(event);
}

bool QRNWidget::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    if (QBaseDrawWidget::nativeEvent(eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}
