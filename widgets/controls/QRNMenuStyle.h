/*
 * Declares a proxy style that wraps a base style and overrides the primitive, control,
 * pixel-metric and contents-size hooks, so that menus are drawn from one attribute record the
 * style owns. The drawing helpers and the record stay private, and callers reach the record
 * through attribute().
 */
#pragma once

#include <QProxyStyle>

#include <memory>

class QRNMenuStyleAttribute;

// Draws a menu's frame, items, separators, check marks and arrows from one attribute record.
class QRNMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit QRNMenuStyle(QStyle* base = nullptr);
    // Declared rather than defaulted here because the attribute type is only forward-declared, and
    // unique_ptr needs the complete type where it is destroyed.
    ~QRNMenuStyle() override;

    // The record stays owned by this style; the pointer is valid as long as the style lives.
    QRNMenuStyleAttribute* attribute() const;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    void drawRoundedFrame(QPainter* painter, const QRect& rect) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    std::unique_ptr<QRNMenuStyleAttribute> m_attribute;
};
