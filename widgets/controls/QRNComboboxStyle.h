/*
 * Declares the combo box proxy style and the settings its overrides read; each setter only stores
 * a value, which takes effect on the next paint or geometry query.
 */
#pragma once

#include <QColor>
#include <QProxyStyle>

// The style of the drawn combo box and its popup list: a plain list below the box, at least
// the item width wide, with a border or rounded frame in the area colour and drawn separators.
class QRNComboboxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    QRNComboboxStyle();
    ~QRNComboboxStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

    void setItemWidth(int width);
    void setViewBorder(int width, const QColor& color);
    QColor getViewBorderColor() const;
    void setItemFrameRadius(int radius);
    void setAeraColor(const QColor& color);
    void setSeparatorColor(const QColor& color);

private:
    void drawViewFrame(const QStyleOption* option, QPainter* painter) const;

    // 0 leaves the popup as wide as the combo box.
    int m_itemWidth = 0;
    QColor m_borderColor = QColor(130, 135, 144);
    // Inset of the list contents on every side, also passed into the rounded frame picture.
    int m_borderWidth = 1;
    // Below 1 the frame is a flat fill; above the border width it also deepens the top and bottom
    // insets.
    int m_frameRadius = 0;
    // Fills separator rows and is passed into the rounded frame picture.
    QColor m_areaColor = QColor(130, 135, 144);
    QColor m_separatorColor = QColor(255, 255, 255);
};
