/*
 * Declares the style that QRNScrollBar installs on itself. The scroll bar's attribute setters
 * write through the record this style hands out.
 */
#pragma once

#include "widgets/controls/QRNScrollBarStyleAttribute.h"

#include <QProxyStyle>

class QStyleOptionSlider;

// Draws scroll bars flat from one attribute record; everything else goes to the base style.
class QRNScrollBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    enum arrowDirection { ArrowLeft = 0, ArrowRight = 1, ArrowDown = 2, ArrowUp = 3 };

    // With nullptr the proxy uses the application style as its base.
    explicit QRNScrollBarStyle(QStyle* baseStyle = nullptr);
    ~QRNScrollBarStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    QImage createImage(const QSize& size, arrowDirection direction, const QColor& color, bool outline) const;

    // The style's own record. Changes made through the pointer take effect on the next repaint,
    // and the record is deleted with the style.
    QRNScrollBarStyleAttribute* attribute() const;

private:
    void drawScrollbar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;

    QRNScrollBarStyleAttribute* m_pAttribute;
};
