/*
 * Multi-line edit that emits a signal after focus enters and after it leaves, and paints its
 * placeholder over the viewport once the base text has been drawn.
 */
#include "widgets/controls/QRNBaseTextEdit.h"

#include <QPainter>

QRNBaseTextEdit::QRNBaseTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

QRNBaseTextEdit::QRNBaseTextEdit(const QString& text, QWidget* parent)
    : QTextEdit(text, parent)
{
}

QRNBaseTextEdit::~QRNBaseTextEdit() = default;

void QRNBaseTextEdit::setCustomPlaceholderText(const QString& text)
{
    m_customPlaceholderText = text;
}

QString QRNBaseTextEdit::customPlaceholderText() const
{
    return m_customPlaceholderText;
}

void QRNBaseTextEdit::setCustomPlaceholderColor(const QColor& color)
{
    m_customPlaceholderColor = color;
}

QColor QRNBaseTextEdit::customPlaceholderColor() const
{
    return m_customPlaceholderColor;
}

void QRNBaseTextEdit::focusInEvent(QFocusEvent* event)
{
    // Base handling runs first, so listeners see the edit already focused.
    QTextEdit::focusInEvent(event);
    emit emitStartEditing();
}

void QRNBaseTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit editingFinished();
}

void QRNBaseTextEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The placeholder shows only when the edit is unfocused, has a non-empty placeholder and holds
    // no plain text.
    if (hasFocus() || m_customPlaceholderText.isEmpty() || !toPlainText().isEmpty())
        return;
    // QTextEdit paints into its viewport, so the placeholder painter must target the viewport too.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_customPlaceholderColor);
    // Inset 3 pixels at left and top and 4 at right and bottom of the widget's size; wraps at any
    // character, even mid-word.
    painter.drawText(QRect(QPoint(3, 3), QPoint(width() - 4, height() - 4)), Qt::TextWrapAnywhere,
                     m_customPlaceholderText);
}
