/*
 * Proxy style that draws a menu's frame, empty area, items, check marks and sub-menu arrows from
 * one attribute object it owns and hands out through attribute(). Qt calls pixelMetric and
 * sizeFromContents while laying the menu out, and drawPrimitive and drawControl while painting;
 * the last passes each menu item to drawMenuItem, which paints in layers: area colour, selection,
 * check mark, disabled overlay, icon, text, arrow. A frame radius above zero switches the frame
 * and empty area from flat fills to a rounded image rebuilt on each paint. Everything else goes to
 * the base style.
 */
#include "widgets/controls/QRNMenuStyle.h"

#include "widgets/controls/QRNMenuStyleAttribute.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {
// Each channel halved and summed with integer division, so 255 and 255 give 254; alpha is not
// carried, so the result is opaque.
QColor mixHalf(const QColor& a, const QColor& b)
{
    return QColor(a.red() * 50 / 100 + b.red() * 50 / 100, a.green() * 50 / 100 + b.green() * 50 / 100,
                  a.blue() * 50 / 100 + b.blue() * 50 / 100);
}

// Draws a 2x image centred in rect at its logical size, never larger than rect.
void drawCentred(QPainter* painter, const QRect& rect, const QImage& image)
{
    // Each side is bounded on its own: a 60 x 20 image wants 30 x 10, which a 14 x 14 rect cuts to
    // 14 x 10.
    QSizeF size(image.width() / 2.0, image.height() / 2.0);
    size = size.boundedTo(QSizeF(rect.size()));
    const QRectF target(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (rect.height() - size.height()) / 2,
                        size.width(), size.height());
    painter->drawImage(target, image, QRectF(0, 0, image.width(), image.height()));
}

void fillItemBackground(QPainter* painter, const QRect& rect, const QColor& color, int radius)
{
    // Draws with the painter's current pen, which drawMenuItem sets to none before each fill so no
    // outline appears.
    if (radius > 0) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(color);
        painter->drawRoundedRect(rect, radius, radius);
        painter->setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter->fillRect(rect, color);
    }
}
}

// The style owns its attribute object; a null base makes the proxy use the application style.
QRNMenuStyle::QRNMenuStyle(QStyle* base)
    : QProxyStyle(base)
    , m_attribute(new QRNMenuStyleAttribute)
{
}

QRNMenuStyle::~QRNMenuStyle() = default;

QRNMenuStyleAttribute* QRNMenuStyle::attribute() const
{
    return m_attribute.get();
}

int QRNMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const QRNMenuStyleAttribute& a = *m_attribute;
    switch (metric) {
    case PM_MenuHMargin:
        return a.m_hMargin;
    case PM_MenuVMargin:
        // The vertical margin is the corner radius less the frame width: radius 6 and width 1 give
        // 5; no radius, or a radius under the frame width, gives 0.
        return (a.m_frameRadius > 0 && a.m_frameRadius >= a.m_frameWidth) ? a.m_frameRadius - a.m_frameWidth : 0;
    case PM_MenuPanelWidth:
        return a.m_frameWidth;
    case PM_SmallIconSize:
        return a.m_iconSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void QRNMenuStyle::drawRoundedFrame(QPainter* painter, const QRect& rect) const
{
    const QRNMenuStyleAttribute& a = *m_attribute;
    // Built afresh on every paint from the current attributes, so a changed colour or radius shows
    // at the next paint.
    const int r = a.m_frameRadius;
    // Made at double resolution, so the corners come out with radius r on screen.
    QImage frame = QBaseImageDraw::createImage(QRect(0, 0, 3 * r, 3 * r), 2 * r, 4 * a.m_frameWidth, a.m_frameColor,
                                               Qt::transparent, a.m_areaColor, true);
    frame.setDevicePixelRatio(2);
    QBaseImageDraw::drawBtnImageBg(*painter, rect, frame, true);
}

void QRNMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element != PE_FrameMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRNMenuStyleAttribute& a = *m_attribute;
    painter->save();
    // A background image wins over the frame colours; without one, a radius of zero or less means
    // a flat fill in the frame colour.
    if (!a.m_backgroundImage.isNull())
        QBaseImageDraw::drawBtnImageBg(*painter, option->rect, a.m_backgroundImage, true);
    else if (a.m_frameRadius <= 0)
        painter->fillRect(option->rect, a.m_frameColor);
    else
        drawRoundedFrame(painter, option->rect);
    painter->restore();
}

void QRNMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_MenuEmptyArea) {
        // The empty area matches the frame: flat area colour when square, the rounded image
        // otherwise.
        if (m_attribute->m_frameRadius <= 0)
            painter->fillRect(option->rect, m_attribute->m_areaColor);
        else
            drawRoundedFrame(painter, option->rect);
        return;
    }
    // Only when the option really is a menu-item option; drawMenuItem changes pen, brush, font and
    // render hints, which save and restore keep from reaching the next item.
    if (element == CE_MenuItem && qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        painter->save();
        drawMenuItem(option, painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize QRNMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const
{
    const QRNMenuStyleAttribute& a = *m_attribute;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Falls back to the base style unless it is a menu item and at least one of item width, item
    // height or separator height is set.
    if (type != CT_MenuItem || !item || (a.m_itemWidth <= 0 && a.m_itemHeight <= 0 && a.m_separatorItemHeight <= 0))
        return QProxyStyle::sizeFromContents(type, option, size, widget);

    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    // A separator starts 10 wide and 2 high; any other item takes the content width and its font
    // height plus 8, or its icon height plus 4 if taller.
    int w0 = 10, h = 2;
    if (!separator) {
        w0 = size.width();
        h = item->fontMetrics.height() + 8;
        if (!item->icon.isNull())
            h = qMax(h, item->icon.actualSize(QSize(a.m_iconSize, a.m_iconSize)).height() + 4);
    }
    // A tab means the text carries a shortcut, which takes 32 more.
    if (item->text.contains(QLatin1Char('\t')))
        w0 += 32;
    const int iconWidth = item->maxIconWidth;
    const bool checkable = item->menuHasCheckableItems;
    // Content 100 wide, a 16-pixel icon column, no tab and no checkable items give 100 + 52 + 16 +
    // 6 + 2 = 176; with checkable items it gains 20 - 16 = 4 more, 180.
    int w = w0 + 52;
    if (iconWidth > 0)
        w += iconWidth + 6;
    if (checkable && iconWidth < 20)
        w += 20 - iconWidth;
    if (iconWidth > 0 || checkable)
        w += 2;

    // Separators take only a height from the attributes; with none set they use the base style's
    // size.
    if (separator)
        return a.m_separatorItemHeight > 0 ? QSize(w, a.m_separatorItemHeight)
                                           : QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only Normal items take the fixed item width and height; sub-menu and default items keep the
    // computed size.
    if (item->menuItemType == QStyleOptionMenuItem::Normal)
        return QSize(a.m_itemWidth > 0 ? a.m_itemWidth : w, a.m_itemHeight > 0 ? a.m_itemHeight : h);
    return QSize(w, h);
}

void QRNMenuStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRNMenuStyleAttribute& a = *m_attribute;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QRect rect = item->rect;
    const bool enabled = item->state & State_Enabled;
    // A disabled item never shows as selected.
    const bool selected = (item->state & State_Selected) && enabled;
    const bool checked = item->checked;
    // The check and icon column is at least 20 wide.
    const int checkColumn = qMax(item->maxIconWidth, 20);
    const int middle = (rect.top() + rect.bottom()) / 2;

    painter->setPen(Qt::NoPen);
    // Every item first gets the area colour, with no pen so the later fills have no outline.
    painter->fillRect(rect, a.m_areaColor);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        int textWidth = 0;
        if (!item->text.isEmpty()) {
            painter->setFont(item->font);
            const QRect textRect = rect.adjusted(5, 0, -5, 0);
            proxy()->drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, item->palette, enabled,
                                  item->text, QPalette::Text);
            // Text width plus 5, so the line starts 5 after the text as well as 5 in from the
            // edge.
            textWidth = item->fontMetrics.horizontalAdvance(item->text) + 5;
        }
        painter->setPen(QPen(a.m_separatorColor, 1));
        if (item->direction == Qt::RightToLeft)
            painter->drawLine(rect.left() + 5, middle, rect.right() - textWidth - 5, middle);
        else
            painter->drawLine(rect.left() + textWidth + 5, middle, rect.right() - 5, middle);
        return;
    }

    // The selection sits under everything else drawn for the item.
    if (selected)
        fillItemBackground(painter, rect, a.m_itemSelectColor, a.m_itemRadius);

    // Check mark: a 14 x 14 square in the check column.
    const QRect checkRect = visualRect(item->direction, rect,
                                       QRect(QPoint(rect.left() + 7, middle - 6), QPoint(rect.left() + 20, middle + 7)));
    const QColor markColor = selected ? a.m_itemTextSelectColor : a.m_itemTextColor;
    // A radio mark is drawn only when checked: the radio image if set, else a filled dot 4 inside
    // the 14 x 14 square, so 6 across.
    if (item->checkType == QStyleOptionMenuItem::Exclusive) {
        if (checked) {
            if (a.m_radioImage.isNull()) {
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setPen(Qt::NoPen);
                painter->setBrush(markColor);
                painter->drawEllipse(checkRect.adjusted(4, 4, -4, -4));
                painter->setRenderHint(QPainter::Antialiasing, false);
            } else {
                drawCentred(painter, checkRect, a.m_radioImage);
            }
        }
    } else if (item->checkType == QStyleOptionMenuItem::NonExclusive && item->icon.isNull()) {
        // A check box is drawn only for items without an icon; with an icon, the checked state
        // shows as a sunken panel behind it instead.
        const QImage& image = checked ? a.m_checkImage : a.m_uncheckImage;
        if (!image.isNull()) {
            drawCentred(painter, checkRect, image);
        } else {
            // Without images, the base style's check-box indicator, its on and off state forced
            // from the item's checked flag.
            QStyleOptionButton box;
            box.QStyleOption::operator=(*option);
            box.rect = checkRect;
            box.state = (item->state & ~State_On) | (checked ? State_On : State_Off);
            proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
        }
    }

    // Disabled items get an overlay in m_itemEabledColor over the marks; icon and text are then
    // drawn on top of it.
    if (!enabled) {
        painter->setPen(Qt::NoPen);
        fillItemBackground(painter, rect, a.m_itemEabledColor, a.m_itemRadius);
    }

    // Icon column.
    const QRect iconColumn = visualRect(item->direction, rect, QRect(rect.left() + 4, rect.top(), checkColumn, rect.height()));
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = selected ? QIcon::Active : (!enabled ? QIcon::Disabled : QIcon::Normal);
        const QPixmap pixmap = item->icon.pixmap(QSize(a.m_iconSize, a.m_iconSize), mode, checked ? QIcon::On : QIcon::Off);
        // A checked, checkable icon sits on a sunken button panel, tinted half way between item
        // and selection colours while selected.
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && checked) {
            QStyleOptionButton panel;
            panel.QStyleOption::operator=(*option);
            panel.rect = iconColumn;
            panel.state = item->state | State_Sunken;
            if (selected)
                panel.palette.setColor(QPalette::Button, mixHalf(a.m_itemColor, a.m_itemSelectColor));
            proxy()->drawPrimitive(PE_PanelButtonCommand, &panel, painter, widget);
        }
        // Size in logical pixels, so a 2x pixmap is centred by the size it draws at.
        const int pw = qRound(pixmap.width() / pixmap.devicePixelRatioF());
        const int ph = qRound(pixmap.height() / pixmap.devicePixelRatioF());
        const int x = (iconColumn.left() + iconColumn.right()) / 2 - (pw - 1) / 2;
        const int y = (iconColumn.top() + iconColumn.bottom()) / 2 - (ph - 1) / 2;
        painter->drawPixmap(x, y, pixmap);
    }

    // Text and shortcut.
    QColor textColor = selected ? a.m_itemTextSelectColor : a.m_itemTextColor;
    if (!enabled)
        textColor = a.m_itemTextEabledColor;
    // Text runs from 7 past the check column to 14 before the shortcut column, 8 in from top and
    // bottom; visualRect mirrors it right to left.
    const QRect textRect = visualRect(item->direction, rect,
                                      QRect(QPoint(rect.left() + checkColumn + 7, rect.top() + 8),
                                            QPoint(rect.right() - item->tabWidth - 14, rect.bottom() - 8)));
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    QString label = item->text;
    QString shortcut;
    // Text after the first tab is the shortcut, drawn right of the label in the item's plain font.
    const int tab = label.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        shortcut = label.mid(tab + 1);
        label = label.left(tab);
    }
    QFont font = item->font;
    // Default items are bold (weight 75); the shortcut keeps the normal font.
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setWeight(75);
    const QRect shortcutRect =
        visualRect(item->direction, rect, QRect(QPoint(textRect.right(), textRect.top()), QPoint(rect.right(), textRect.bottom())));
    auto drawTexts = [&](const QPoint& offset, const QColor& shortcutColor, const QColor& labelColor) {
        if (!shortcut.isEmpty()) {
            painter->setFont(item->font);
            painter->setPen(shortcutColor);
            painter->drawText(shortcutRect.translated(offset), flags, shortcut);
        }
        painter->setFont(font);
        painter->setPen(labelColor);
        painter->drawText(textRect.translated(offset), flags, label);
    };
    // Etched disabled text: a copy 1 pixel down and right in the palette's light colour, under the
    // final draw.
    if (!enabled && !selected && proxy()->styleHint(SH_EtchDisabledText, option, widget))
        drawTexts(QPoint(1, 1), a.m_itemTextColor, item->palette.light().color());
    drawTexts(QPoint(0, 0), textColor, textColor);

    // Sub-menu arrow.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow's square is half the height less 2: a 24-pixel item gives 10.
        const int dim = (rect.height() - 4) / 2;
        const QRect arrow = visualRect(item->direction, rect,
                                       QRect(rect.right() - dim - 2, rect.top() + rect.height() / 2 - dim / 2, dim, dim));
        QPolygonF triangle;
        // The triangle points away from the text: right normally, left in right-to-left layouts.
        if (item->direction == Qt::RightToLeft)
            triangle << QPointF(arrow.right() + 1, arrow.top()) << QPointF(arrow.left(), arrow.top() + dim / 2.0)
                     << QPointF(arrow.right() + 1, arrow.bottom() + 1);
        else
            triangle << QPointF(arrow.left(), arrow.top()) << QPointF(arrow.right() + 1, arrow.top() + dim / 2.0)
                     << QPointF(arrow.left(), arrow.bottom() + 1);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? a.m_itemTextSelectColor : a.m_itemTextColor);
        painter->drawPolygon(triangle);
    }
}
