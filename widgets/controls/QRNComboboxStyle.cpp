/*
 * Proxy style that changes how a combo box's popup list is laid out and framed. The frame, drawn
 * by drawViewFrame, is a flat fill in the border colour or a rounded picture drawn across the
 * rectangle. subElementRect insets the list contents by the border width plus any rounding beyond
 * it, so rows sit inside that frame. The popup rect is widened to the item width, separators take
 * the area and separator colours, and other requests go to the base style.
 */
#include "widgets/controls/QRNComboboxStyle.h"

#include "widgets/windows/QBaseImageDraw.h"

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyleOption>

QRNComboboxStyle::QRNComboboxStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr))
{
}

QRNComboboxStyle::~QRNComboboxStyle() = default;

void QRNComboboxStyle::setItemWidth(int width) { m_itemWidth = width; }

void QRNComboboxStyle::setViewBorder(int width, const QColor& color)
{
    m_borderWidth = width;
    m_borderColor = color;
}

QColor QRNComboboxStyle::getViewBorderColor() const { return m_borderColor; }
void QRNComboboxStyle::setItemFrameRadius(int radius) { m_frameRadius = radius; }
void QRNComboboxStyle::setAeraColor(const QColor& color) { m_areaColor = color; }
void QRNComboboxStyle::setSeparatorColor(const QColor& color) { m_separatorColor = color; }

void QRNComboboxStyle::drawViewFrame(const QStyleOption* option, QPainter* painter) const
{
    if (!option || !painter)
        return;
    const int r = m_frameRadius;
    // With no rounding the whole rect is filled with the border colour; the list contents, inset
    // by subElementRect, cover all but the border.
    if (r < 1) {
        painter->fillRect(option->rect, m_borderColor);
        return;
    }
    // A square of 3r pixels, 12 by 12 for r = 4, built afresh on each frame paint.
    const QImage frame = QBaseImageDraw::createImage(QRect(QPoint(0, 0), QPoint(3 * r - 1, 3 * r - 1)), 2 * r,
                                                     4 * m_borderWidth, m_borderColor, QColor(Qt::transparent),
                                                     m_areaColor, true);
    QBaseImageDraw::drawBtnImageBg(*painter, option->rect, frame, true);
}

void QRNComboboxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // Separator: area colour behind a line at mid height, 5 pixels in from each end; a rect with
    // top 10 and height 7 puts the line at y = 13.
    if (element == PE_IndicatorToolBarSeparator && option && painter) {
        const QRect& r = option->rect;
        painter->fillRect(r, m_areaColor);
        painter->save();
        painter->setPen(m_separatorColor);
        const int y = r.top() + r.height() / 2;
        painter->drawLine(r.left() + 5, y, r.right() - 5, y);
        painter->restore();
        return;
    }
    // PE_Frame of any widget gets this frame, not only the list's.
    if (element == PE_Frame) {
        drawViewFrame(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void QRNComboboxStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // Shaped frames of list views only; other widgets keep the base drawing.
    if (element == CE_ShapedFrame && qobject_cast<const QListView*>(widget)) {
        drawViewFrame(option, painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect QRNComboboxStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_ShapedFrameContents && option && qobject_cast<const QListView*>(widget)) {
        const int b = m_borderWidth;
        // Rounding beyond the border is added at top and bottom: b = 1 and r = 6 give insets of 1
        // at the sides and 6 at top and bottom.
        const int extra = m_frameRadius >= 1 && m_frameRadius > b ? m_frameRadius - b : 0;
        return option->rect.adjusted(b, b + extra, -b, -b - extra);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect QRNComboboxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl subControl, const QWidget* widget) const
{
    // The popup is at least m_itemWidth wide: a 120-pixel box with item width 200 gets 200, and
    // item width 0 keeps the box width.
    if (control == CC_ComboBox && subControl == SC_ComboBoxListBoxPopup && widget)
        return QRect(0, 0, qMax(widget->width(), m_itemWidth), widget->height());
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int QRNComboboxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // No menu margins around the popup, and 10 as the combo frame width.
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 0;
    case PM_ComboBoxFrameWidth:
        return 10;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int QRNComboboxStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    // A plain list below the box, never a menu over it.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize QRNComboboxStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const
{
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
