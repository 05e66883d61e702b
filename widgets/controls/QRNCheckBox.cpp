/*
 * Check box that hands sizing and painting to QRNBaseBoxDraw when it is custom drawn and to Qt's
 * check box otherwise.
 */
#include "widgets/controls/QRNCheckBox.h"

QRNCheckBox::QRNCheckBox(QWidget* parent)
    : QCheckBox(parent)
    , QRNBaseBoxDraw(this, CheckBoxType)
{
}

QRNCheckBox::~QRNCheckBox() = default;

void QRNCheckBox::setCheckImage(const QString& checked, const QString& unchecked, const QString& partial,
                                bool hasDisabledState)
{
    QRNBaseBoxDraw::setCheckImage(checked, unchecked, partial, false, hasDisabledState);
}

void QRNCheckBox::setCheckImage(QImage* checked, QImage* unchecked, QImage* partial, bool hasDisabledState, bool copy)
{
    QRNBaseBoxDraw::setCheckImage(checked, unchecked, partial, false, hasDisabledState, copy);
}

void QRNCheckBox::adjustSize()
{
    // Custom drawn boxes use QRNBaseBoxDraw's sizing; others use plain widget sizing.
    if (isCustomDraw())
        QRNBaseBoxDraw::adjustSize();
    else
        QWidget::adjustSize();
}

void QRNCheckBox::mousePressEvent(QMouseEvent* event)
{
    // Calls QAbstractButton directly, skipping QCheckBox's own press handling.
    QAbstractButton::mousePressEvent(event);
}

void QRNCheckBox::paintEvent(QPaintEvent* event)
{
    if (isCustomDraw())
        QRNBaseBoxDraw::paintEvent(event);
    else
        QCheckBox::paintEvent(event);
}

bool QRNCheckBox::hitButton(const QPoint&) const
{
    // Every point inside the widget counts as a hit, so presses and releases on the caption toggle
    // the box too.
    return true;
}
