/*
 * Paints the rows of a combo box popup and reports their sizes. Rows whose accessible description
 * is "separator" are drawn by the combo's style as a toolbar separator. Every other row is painted
 * by the inherited drawing steps, with this class's overrides choosing colours, text placement and
 * the picture. The row last passed to changeIndex counts as the current one, and when select
 * colours are turned on it gets the selected colours instead of the hover colours. Colours, row
 * height and icon placement are plain settings read at paint time, so changing them has no effect
 * until the view repaints.
 */
#include "widgets/controls/QComboBoxItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QPainter>

namespace {
// Only an exact "separator" string marks a separator; any other value, or no value, makes an
// ordinary row.
bool isSeparator(const QModelIndex& index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}
}

struct QComboBoxItemDelegate::Private
{
    QComboBox* combo = nullptr;
    // setItemHeight refuses negative heights, but 0 is accepted.
    int itemHeight = 25;
    QColor itemBgColor;
    QColor hoverColor;
    QColor hoverTextColor;
    QColor itemTextColor;
    bool showItemSelectColor = false;
    // Compared only with index.row(), so column and parent are ignored. Row 0 counts as current
    // until changeIndex is called.
    int currentIndex = 0;
    // The x value is an offset from the row's left edge, and a y of -1 means "centre vertically"
    // (see getImgDrawRect).
    QRect iconLocation = QRect(5, -1, 20, 20);
    bool textFollowsIcon = true;
};

QComboBoxItemDelegate::QComboBoxItemDelegate(QComboBox* combo, QObject* parent)
    : QBaseIconListDelegate(parent)
    , d(new Private)
{
    d->combo = combo;
}

QComboBoxItemDelegate::~QComboBoxItemDelegate()
{
    delete d;
}

// Only stores the row; no repaint is requested, so the new colours appear on the next paint.
void QComboBoxItemDelegate::changeIndex(int index) { d->currentIndex = index; }

void QComboBoxItemDelegate::setItemHeight(int height)
{
    if (height >= 0)
        d->itemHeight = height;
}

int QComboBoxItemDelegate::itemHeight() const { return d->itemHeight; }
void QComboBoxItemDelegate::setItemBgColor(const QColor& color) { d->itemBgColor = color; }
void QComboBoxItemDelegate::setItemTextColor(const QColor& color) { d->itemTextColor = color; }
QColor QComboBoxItemDelegate::itemTextColor() const { return d->itemTextColor; }
void QComboBoxItemDelegate::setItemHoverColor(const QColor& color) { d->hoverColor = color; }
void QComboBoxItemDelegate::setItemHoverTextColor(const QColor& color) { d->hoverTextColor = color; }
void QComboBoxItemDelegate::setShowItemSelectColor(bool show) { d->showItemSelectColor = show; }
void QComboBoxItemDelegate::setIconLocation(const QRect& rect) { d->iconLocation = rect; }
void QComboBoxItemDelegate::setTextDrawFollowIcon(bool follow) { d->textFollowsIcon = follow; }

void QComboBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    if (!painter)
        return;
    if (isSeparator(index)) {
        QStyleOption opt;
        opt.rect = option.rect;
        // The separator is widened to the whole viewport so the line spans the popup even when the
        // row rectangle is narrower.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            opt.rect.setWidth(view->viewport()->width());
        QStyle* style = d->combo ? d->combo->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, painter, d->combo);
        return;
    }
    QStyleOptionViewItem opt(option);
    // Clearing the focus flag on the copy keeps it out of every drawing step below.
    opt.state &= ~QStyle::State_HasFocus;
    // Only the copied palette is changed; the view's own palette is untouched.
    opt.palette.setColor(QPalette::All, QPalette::Window, QColor(0, 255, 0));
    opt.palette.setColor(QPalette::All, QPalette::Highlight, QColor(255, 0, 0));
    // The steps set the font, pen and render hints, so save/restore keeps those settings from
    // leaking into the next row.
    painter->save();
    // The order matters: background first, then picture, then text on top, then the (empty)
    // checkbox step.
    DrawBackground(painter, opt, index);
    drawImage(painter, opt, index);
    drawItemText(painter, opt, index);
    DrawCheckbox(painter, opt, index);
    painter->restore();
}

QSize QComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isSeparator(index)) {
        QStyle* style = d->combo ? d->combo->style() : QApplication::style();
        // A separator row is 10 pixels high, and its width comes from the style's frame width
        // metric.
        return QSize(style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, d->combo), 10);
    }
    // Valid rows ignore the option and get a fixed 100-pixel width with the configured height;
    // only an invalid index reaches the base class.
    if (index.isValid())
        return QSize(100, d->itemHeight);
    return QBaseIconListDelegate::sizeHint(option, index);
}

QColor QComboBoxItemDelegate::itemBgColor(const QModelIndex& index) const
{
    // The current row gets the selected background only while select colours are on; otherwise
    // every row gets itemBgColor, which is an invalid QColor until it is set.
    if (d->showItemSelectColor && index.row() == d->currentIndex)
        return getSelectedBackgroundColor();
    return d->itemBgColor;
}

void QComboBoxItemDelegate::DrawItemBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    // The hover fill is drawn only for a selected row that is not the current row, and only while
    // select colours are on; the current row's look comes from itemBgColor.
    if (!painter || !d->showItemSelectColor || !(option.state & QStyle::State_Selected)
        || index.row() == d->currentIndex)
        return;
    const int radius = getDrawRoundedInfo().radius;
    // With a radius below 1, the rectangle is filled square; otherwise an antialiased rounded
    // shape is drawn with no outline.
    if (radius < 1) {
        painter->fillRect(option.rect, d->hoverColor);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(d->hoverColor);
    painter->drawRoundedRect(option.rect, radius, radius);
    painter->restore();
}

void QComboBoxItemDelegate::drawItemText(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!painter || !index.isValid())
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (option.widget)
        painter->setFont(option.widget->font());

    const bool highlighted = option.state & QStyle::State_Selected;
    // With select colours on, the current row always uses the selected text colour, even when it
    // is not highlighted, and a highlighted non-current row uses the hover text colour. With them
    // off, only highlighting decides.
    QColor pen = highlighted ? getSelectedTextColor() : d->itemTextColor;
    if (d->showItemSelectColor) {
        if (index.row() == d->currentIndex)
            pen = getSelectedTextColor();
        else if (highlighted)
            pen = d->hoverTextColor;
    }
    painter->setPen(pen);

    const QMargins m = drawTextMargins();
    // Built from two corner points, so it is inclusive: a row spanning x 0..199 with 5-pixel side
    // margins gives x 5..194, which is 190 pixels wide.
    QRect rect(QPoint(option.rect.left() + m.left(), option.rect.top() + m.top()),
               QPoint(option.rect.right() - m.right(), option.rect.bottom() - m.bottom()));
    if (d->textFollowsIcon && !getDrawImage(index).isNull()) {
        const QRect icon = getImgDrawRect(option, index);
        // icon.left() is measured in row coordinates. With the default location in a row starting
        // at x 0, the icon covers x 5..24, and the text start moves by 20 + 2*5 = 30, which leaves
        // a 5-pixel gap after the icon.
        rect.setLeft(rect.left() + icon.width() + 2 * icon.left());
    }
    // Text longer than the space is cut with an ellipsis on the right, not wrapped.
    const QString elided = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(getAlignment()), elided);
}

// Combo rows have no checkbox, so the inherited checkbox step is replaced by one that draws
// nothing.
void QComboBoxItemDelegate::DrawCheckbox(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

QImage QComboBoxItemDelegate::getDrawImage(const QModelIndex& index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.userType() == QMetaType::QIcon) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull()) {
            // An icon that lists no sizes yields a null image, so the row shows no picture and its
            // text does not shift right.
            const QList<QSize> sizes = icon.availableSizes();
            if (sizes.isEmpty())
                return QImage();
            // The last listed size is taken; non-icon decorations fall through to the base class.
            return icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off).toImage();
        }
    }
    return QBaseIconListDelegate::getDrawImage(index);
}

QRect QComboBoxItemDelegate::getImgDrawRect(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QRect& loc = d->iconLocation;
    // A top of -1 centres the icon: in a row 30 high, a 20-high icon gets top (30 - 20) / 2 = 5.
    const int top = loc.top() == -1 ? (option.rect.height() - loc.height()) / 2 : loc.top();
    return QRect(option.rect.left() + loc.left(), option.rect.top() + top, loc.width(), loc.height());
}
