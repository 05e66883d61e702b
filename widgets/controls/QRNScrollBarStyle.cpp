/*
 * Implements a QProxyStyle that takes over only scroll bar painting and the scroll bar extent. All
 * sub-control geometry still comes from the base style through QProxyStyle::subControlRect.
 * Colours, margin and radius are read from the owned attribute record on each paint, so changes
 * made through attribute() show on the next repaint. createImage is a separate helper that draws
 * arrow images.
 */
#include "widgets/controls/QRNScrollBarStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QWidget>

namespace {
void fillRounded(QPainter* painter, const QRect& rect, int radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    painter->fillPath(path, color);
}
}

QRNScrollBarStyle::QRNScrollBarStyle(QStyle* baseStyle)
    : QProxyStyle(baseStyle)
    , m_pAttribute(new QRNScrollBarStyleAttribute)
{
}

QRNScrollBarStyle::~QRNScrollBarStyle()
{
    delete m_pAttribute;
}

QRNScrollBarStyleAttribute* QRNScrollBarStyle::attribute() const { return m_pAttribute; }

void QRNScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar)
        drawScrollbar(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int QRNScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // This extent is separate from QRNScrollBar's fixed thickness of 10.
    if (metric == PM_ScrollBarExtent)
        return m_pAttribute->m_extent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void QRNScrollBarStyle::drawScrollbar(const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Options that are not slider options, and a missing painter, draw nothing.
    if (!slider || slider->version < 1 || !painter)
        return;
    const QRNScrollBarStyleAttribute& a = *m_pAttribute;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    QStyleOptionSlider opt(*slider);
    // Hover is added only while the pointer is over the bar and its window is active.
    if (widget && widget->testAttribute(Qt::WA_UnderMouse) && widget->isActiveWindow())
        opt.state |= State_MouseOver;
    // With minimum equal to maximum there is nothing to scroll. The bar is drawn disabled and gets
    // no handle.
    const bool emptyRange = opt.minimum == opt.maximum;
    if (emptyRange)
        opt.state &= ~State_Enabled;

    const bool horizontal = opt.orientation == Qt::Horizontal;
    const int thickness = horizontal ? opt.rect.height() : opt.rect.width();
    // A negative radius means half the thickness, for example 5 for a bar 10 pixels thick.
    const int radius = a.m_radius >= 0 ? a.m_radius : thickness / 2;

    painter->fillRect(QProxyStyle::subControlRect(CC_ScrollBar, &opt, SC_ScrollBarAddLine, widget), a.m_lineColor);
    painter->fillRect(QProxyStyle::subControlRect(CC_ScrollBar, &opt, SC_ScrollBarSubLine, widget), a.m_lineColor);
    const QRect groove = QProxyStyle::subControlRect(CC_ScrollBar, &opt, SC_ScrollBarGroove, widget);
    painter->fillRect(groove, a.m_grooveColor);

    if (!emptyRange) {
        const QRect handle = QProxyStyle::subControlRect(CC_ScrollBar, &opt, SC_ScrollBarSlider, widget);
        const int m = a.m_handleMargin;
        const QRect inset = horizontal ? handle.adjusted(0, m, 0, -m) : handle.adjusted(m, 0, -m, 0);
        // On hover, or when the track is always shown, a rounded track covers the groove and the
        // handle colour follows its state. Otherwise only the plain handle is drawn.
        if ((opt.state & State_MouseOver) || a.m_alwaysShowTrack) {
            fillRounded(painter, groove, radius, a.m_trackColor);
            if (opt.subControls & SC_ScrollBarSlider) {
                QColor color = a.m_handleColor;
                if ((opt.state & State_Enabled) && (opt.activeSubControls & SC_ScrollBarSlider)) {
                    if (opt.state & State_Sunken)
                        color = a.m_handlePressColor;
                    else if (opt.state & State_MouseOver)
                        color = a.m_handleHoverColor;
                }
                fillRounded(painter, inset, radius, color);
            }
        } else {
            // When twice the margin exceeds the thickness, the inset would turn inside out, so the
            // full handle is used. For example, a thickness of 10 with a margin of 6 gives 12 >
            // 10.
            fillRounded(painter, thickness < 2 * m ? handle : inset, radius, a.m_handleColor);
        }
    }
    painter->restore();
}

// The triangle sits within the middle half of the image. For an 8 × 8 ArrowDown its points are (4,
// 6), (2, 2) and (6, 2).
QImage QRNScrollBarStyle::createImage(const QSize& size, arrowDirection direction, const QColor& color,
                                      bool outline) const
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = size.width(), h = size.height();
    QPolygonF triangle;
    switch (direction) {
    case ArrowLeft:
        triangle << QPointF(w / 4, h / 2) << QPointF(w * 3 / 4, h / 4) << QPointF(w * 3 / 4, h * 3 / 4);
        break;
    case ArrowRight:
        triangle << QPointF(w * 3 / 4, h / 2) << QPointF(w / 4, h / 4) << QPointF(w / 4, h * 3 / 4);
        break;
    case ArrowDown:
        triangle << QPointF(w / 2, h * 3 / 4) << QPointF(w / 4, h / 4) << QPointF(w * 3 / 4, h / 4);
        break;
    case ArrowUp:
        triangle << QPointF(w / 2, h / 4) << QPointF(w / 4, h * 3 / 4) << QPointF(w * 3 / 4, h * 3 / 4);
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
    if (outline) {
        // Drawn without antialiasing and inset by one pixel, so the outline is a sharp 1-pixel
        // frame on the image's edge.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    return image;
}
