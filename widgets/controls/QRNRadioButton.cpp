/*
 * Implements a radio button that inherits two drawing helpers and routes its setters, events and
 * painting to one of them. The choice rests on m_drawAsButton, which only setCheckImage sets. A
 * setter called before setCheckImage therefore goes to the box helper, because the flag defaults
 * to false. Focus and move events take the same path in both modes.
 */
#include "widgets/controls/QRNRadioButton.h"

// Bases are built in declaration order, so QRadioButton exists before either helper is given this.
QRNRadioButton::QRNRadioButton(QWidget* parent)
    : QRadioButton(parent)
    , QRNBaseBoxDraw(this, RadioButtonType)
    , QRNBaseButtonDraw(this)
{
}

QRNRadioButton::~QRNRadioButton() = default;

void QRNRadioButton::setCheckImage(const QString& first, const QString& second, bool drawAsButton,
                                   bool hasDisabledState)
{
    // The flag is stored first, so every later setter and event follows the new mode.
    m_drawAsButton = drawAsButton;
    if (drawAsButton)
        setButtonImage(first, true);
    else
        QRNBaseBoxDraw::setCheckImage(first, second, QString(), false, hasDisabledState);
    update();
}

void QRNRadioButton::setBtnIcon(const QString& path)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::setBtnIcon(path);
    else
        QRNBaseBoxDraw::setBtnIcon(path);
}

void QRNRadioButton::setIconRect(const QRect& rect)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::setIconRect(rect);
    else
        QRNBaseBoxDraw::setIconRect(rect);
}

void QRNRadioButton::setTextRect(const QRect& rect)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::setTextRect(rect);
    else
        QRNBaseBoxDraw::setTextRect(rect);
}

Qt::Alignment QRNRadioButton::alignment() const
{
    return m_drawAsButton ? QRNBaseButtonDraw::alignment() : QRNBaseBoxDraw::alignment();
}

void QRNRadioButton::setAlignment(Qt::Alignment alignment)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::setAlignment(alignment);
    else
        QRNBaseBoxDraw::setAlignment(alignment);
}

void QRNRadioButton::adjustSize()
{
    // Button mode keeps its current size.
    if (m_drawAsButton)
        return;
    if (QRNBaseBoxDraw::isCustomDraw())
        QRNBaseBoxDraw::adjustSize();
    else
        QWidget::adjustSize();
}

void QRNRadioButton::seedClick()
{
    click();
}

bool QRNRadioButton::isDrawAsButton() const
{
    return m_drawAsButton;
}

void QRNRadioButton::mousePressEvent(QMouseEvent* event)
{
    if (m_drawAsButton) {
        // In button mode the helper sees the press first, then the check state flips, and only
        // then QAbstractButton handles the press.
        QRNBaseButtonDraw::mousePressEvent(event);
        setChecked(!isChecked());
    }
    // QAbstractButton is called directly, bypassing QRadioButton's own press handler in both
    // modes.
    QAbstractButton::mousePressEvent(event);
}

void QRNRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::mouseReleaseEvent(event);
    QAbstractButton::mouseReleaseEvent(event);
}

void QRNRadioButton::mouseMoveEvent(QMouseEvent* event)
{
    // Moves skip both helpers in either mode.
    QRadioButton::mouseMoveEvent(event);
}

void QRNRadioButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // Focus changes reach the button helper even in box mode, unlike enter and leave.
    QRNBaseButtonDraw::focusInEvent(event);
}

void QRNRadioButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    QRNBaseButtonDraw::focusOutEvent(event);
}

void QRNRadioButton::enterEvent(QEvent* event)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::enterEvent(event);
    QWidget::enterEvent(event);
}

void QRNRadioButton::leaveEvent(QEvent* event)
{
    if (m_drawAsButton)
        QRNBaseButtonDraw::leaveEvent(event);
    QWidget::leaveEvent(event);
}

void QRNRadioButton::paintEvent(QPaintEvent* event)
{
    // When the helper for the current mode is not custom-drawn, painting falls back to
    // QRadioButton.
    if (m_drawAsButton && QRNBaseButtonDraw::isCustomDraw())
        QRNBaseButtonDraw::paintEvent(event);
    else if (!m_drawAsButton && QRNBaseBoxDraw::isCustomDraw())
        QRNBaseBoxDraw::paintEvent(event);
    else
        QRadioButton::paintEvent(event);
}

void QRNRadioButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (m_drawAsButton)
        QRNBaseButtonDraw::changeEvent(event);
    // Any change event repaints, in either mode.
    update();
}
