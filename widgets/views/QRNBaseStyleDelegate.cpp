/*
 * Paints list cells in stages and turns mouse events in them into checkbox toggles and button
 * clicks. paint adjusts the selection colours and lets the base delegate draw the cell. It then
 * layers the checkbox column, a bottom line, an image column, the column's button group, rounded
 * row ends and a frame. A column's button group is laid out from its QDelegateControl settings
 * into rectangles, and the same layout serves both drawing and event routing. The mouse point and
 * per-button state stored during routing decide which button is drawn hovered or pressed.
 * editorEvent handles the checkbox first and passes everything else to the control routing.
 */
#include "widgets/views/QRNBaseStyleDelegate.h"

#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QDelegateCheckBox.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {
// Model role read as a bool that marks a deleted row.
constexpr int kDeletedRole = Qt::UserRole + 4;
constexpr int kTextRightPadding = 5;

QColor roleColor(const QModelIndex& index, int role)
{
    return index.data(role).value<QBrush>().color();
}

// Only the four mouse event types fill pos, and globalPos when given. Any other event leaves both
// untouched and returns false, so callers can pre-fill a fallback.
bool mousePosition(const QEvent* event, QPoint* pos, QPoint* globalPos = nullptr)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        *pos = mouse->pos();
        if (globalPos)
            *globalPos = mouse->globalPos();
        return true;
    }
    default:
        return false;
    }
}
}

struct QRNBaseStyleDelegate::Private
{
    QColor m_clrSelectedBg{254, 202, 113};
    QColor m_clrSelectedText{38, 38, 38};
    QColor m_clrBottomLine{28, 28, 28};
    bool m_bDrawBottomLine = true;
    // -1 means no column draws a checkbox. The same holds for the image column below.
    int m_nCheckColumn = -1;
    int m_nCheckTextSpacing = 5;
    int m_nDrawImageColumn = -1;
};

QRNBaseStyleDelegate::QRNBaseStyleDelegate(QObject* parent)
    : QRNItemControlDelegate(parent)
    , d(new Private)
{
}

QRNBaseStyleDelegate::~QRNBaseStyleDelegate()
{
    delete d;
}

void QRNBaseStyleDelegate::setSelectedBackgroundColor(const QColor& color) { d->m_clrSelectedBg = color; }
QColor QRNBaseStyleDelegate::getSelectedBackgroundColor() const { return d->m_clrSelectedBg; }
void QRNBaseStyleDelegate::setSelectedTextColor(const QColor& color) { d->m_clrSelectedText = color; }
QColor QRNBaseStyleDelegate::getSelectedTextColor() const { return d->m_clrSelectedText; }
void QRNBaseStyleDelegate::setDrawImageColumn(int column) { d->m_nDrawImageColumn = column; }
int QRNBaseStyleDelegate::getDrawImageColumn() const { return d->m_nDrawImageColumn; }
void QRNBaseStyleDelegate::setBottomLineColor(const QColor& color) { d->m_clrBottomLine = color; }
void QRNBaseStyleDelegate::setDrawBottomLine(bool draw) { d->m_bDrawBottomLine = draw; }
void QRNBaseStyleDelegate::setHoverRow(int row)
{
    QRNItemControlDelegate::setHoverRow(row);
    // Leaving every row (-1) pops one entry from the application's override cursor stack.
    if (row == -1)
        QApplication::restoreOverrideCursor();
}

void QRNBaseStyleDelegate::setCheckInColumn(int column) { d->m_nCheckColumn = column; }
int QRNBaseStyleDelegate::checkboxWidth() const { return checkbox().size().width(); }
int QRNBaseStyleDelegate::checkboxHeight() const { return checkbox().size().height(); }
void QRNBaseStyleDelegate::setCheckTextSpacing(int spacing) { d->m_nCheckTextSpacing = spacing; }

void QRNBaseStyleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Focus is cleared so the base delegate draws no focus frame.
    opt.state &= ~QStyle::State_HasFocus;
    opt.palette.setColor(QPalette::All, QPalette::Highlight, d->m_clrSelectedBg);
    opt.palette.setColor(QPalette::All, QPalette::HighlightedText, d->m_clrSelectedText);
    if (index.isValid()) {
        const QColor foreground = roleColor(index, Qt::ForegroundRole);
        // A selected deleted row keeps its deleted colour.
        if (index.data(kDeletedRole).toBool())
            opt.palette.setColor(QPalette::All, QPalette::HighlightedText, foreground);
        // A fully transparent selection colour makes selected cells keep the row's own background.
        if (d->m_clrSelectedBg.alpha() == 0)
            opt.palette.setColor(QPalette::All, QPalette::Highlight, roleColor(index, Qt::BackgroundRole));
        // Likewise, a transparent selected-text colour keeps the row's own text colour.
        if (d->m_clrSelectedText.alpha() == 0)
            opt.palette.setColor(QPalette::All, QPalette::HighlightedText, foreground);
    }
    // Each later stage paints over the earlier ones. The checkbox cell therefore covers the base
    // text, and the frame is drawn last.
    QStyledItemDelegate::paint(painter, opt, index);
    DrawCheckbox(painter, opt, index);
    drawBottomLine(painter, opt, index);
    drawImage(painter, opt, index);
    drawControl(painter, opt, index);
    drawItemRounded(painter, opt, index);
    DrawItemFrame(painter, opt, index);
}

void QRNBaseStyleDelegate::DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!painter || !index.isValid() || index.column() != d->m_nCheckColumn)
        return;
    IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
    if (!row)
        return;
    painter->save();
    const QRect cell = option.rect;
    // The checkbox column repaints the whole cell, covering the base delegate's text, and draws
    // its own text beside the box.
    painter->fillRect(cell, currtItemBgColor(option, index));

    const QRect box = checkbox().boxRect(cell);
    // Text starts after the box plus the spacing and stops 5 px short of the cell's right edge.
    // For example, box right 20 with spacing 5 starts the text at x 26.
    const QRect textRect(QPoint(box.right() + 1 + d->m_nCheckTextSpacing, cell.top()),
                         QPoint(cell.right() - kTextRightPadding, cell.bottom()));
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
    const QVariant alignValue = index.data(Qt::TextAlignmentRole);
    const int alignment = alignValue.isValid() ? alignValue.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const bool selected = option.state & QStyle::State_Selected;
    // Deleted rows keep their foreground colour even when selected.
    const QColor pen = (row->isDeleted() || !selected) ? roleColor(index, Qt::ForegroundRole) : getSelectedTextColor();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(font);
    painter->setPen(pen);
    const QString text = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       qMax(0, textRect.width()));
    painter->drawText(textRect, alignment, text);

    checkbox().draw(painter, box, row->GetCheck());
    painter->restore();
}

void QRNBaseStyleDelegate::drawBottomLine(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const
{
    if (!painter || !d->m_bDrawBottomLine)
        return;
    // The line's height in logical pixels equals the device pixel ratio, at least 1. For example,
    // ratio 2 gives a 2 px line at the cell's bottom.
    const int height = painter->device() ? qMax(1, painter->device()->devicePixelRatio()) : 1;
    const QRect cell = option.rect;
    painter->fillRect(QRect(cell.left(), cell.bottom() - height + 1, cell.width(), height), d->m_clrBottomLine);
}

void QRNBaseStyleDelegate::drawImage(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (!painter || !index.isValid() || index.column() != d->m_nDrawImageColumn)
        return;
    QImage image = getDrawImage(index);
    if (image.isNull())
        return;
    // Draw info is taken per cell, so each row can differ.
    ImageDrawInfo info = itemImageDrawInfo(option, index);
    drawViewImage(painter, &image, getImgDrawRect(option, index), getImageDrawType(), &info);
}

void QRNBaseStyleDelegate::drawItemRounded(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const int r = getDrawRoundedInfo().radius;
    // Rounding is off for a radius below 1.
    if (!painter || r < 1 || !index.isValid())
        return;
    const int lastColumn = index.model()->columnCount(index.parent()) - 1;
    const bool first = index.column() == 0;
    // Only the first and last columns get a rounded end.
    if (!first && index.column() != lastColumn)
        return;
    const QImage frame = roundedFrameImage(r, 0, QColor(), getDrawRoundedInfo().color, Qt::transparent, false);
    const QRect cell = option.rect;
    // The left or right third of the frame image makes one rounded end of the row.
    QImage end = frame.copy(first ? 0 : 4 * r, 0, 2 * r, 6 * r);
    // Ratio 2 halves the slice's logical size, so the 2r-wide copy fits the r-wide target below.
    end.setDevicePixelRatio(2);
    const QRect target = first ? QRect(cell.left(), cell.top(), r, cell.height())
                               : QRect(cell.right() - r + 1, cell.top(), r, cell.height());
    QBaseImageDraw::drawBtnImageBg(*painter, target, end, true);
}

void QRNBaseStyleDelegate::DrawItemFrame(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

bool QRNBaseStyleDelegate::groupDrawnInCell(const QDelegateControl* group, const QModelIndex& index) const
{
    // Groups marked for custom drawing are left alone here. Hover-only groups show on the hovered
    // row alone.
    if (!group || group->customDraw())
        return false;
    return !group->hoverShow() || index.row() == hoverRow();
}

namespace {
// Places widgets side by side in the cell; `first` is the x offset of the first one.
QRect placeIn(const QRect& cell, QWidget* widget, int x, bool usePos)
{
    QPoint pos;
    if (usePos) {
        if (auto* button = qobject_cast<QRNStyleButton*>(widget); button && button->getTableViewPosEnable())
            pos = button->getPos();
    }
    // Centred vertically: a 20 px widget in a 30 px cell sits 5 px down. A button's own offset is
    // added only when usePos is set and the button enables it.
    const int y = (cell.height() - widget->height()) / 2;
    return QRect(cell.left() + x + pos.x(), cell.top() + y + pos.y(), widget->width(), widget->height());
}
}

QList<QRNBaseStyleDelegate::PlacedControl> QRNBaseStyleDelegate::layoutAllControls(const QRect& cell,
                                                                                   const QDelegateControl* group) const
{
    QList<PlacedControl> placed;
    const int n = group->count();
    if (n == 0)
        return placed;
    const int spacing = group->drawSpacing();
    // Total span is the widths plus the gaps. For example, widths 24 and 40 with spacing 4 give
    // 68.
    const int total = group->allWidgetWidth() + (n - 1) * spacing;
    const int alignment = group->drawAlignment();
    int x = 0;
    // Either centre bit centres the group horizontally: cell width 100 and total 68 start at x 16.
    // Otherwise AlignRight starts at 32, and anything else starts at 0.
    if (alignment & (Qt::AlignHCenter | Qt::AlignVCenter))
        x = (cell.width() - total) / 2;
    else if (alignment & Qt::AlignRight)
        x = cell.width() - total;
    for (int i = 0; i < n; ++i) {
        QWidget* widget = group->widgetFromIndex(i);
        // Every widget gets a slot whether shown or not. drawControl skips hidden buttons, which
        // leaves their gap.
        placed.append({widget, placeIn(cell, widget, x, true), nullptr});
        x += widget->width() + spacing;
    }
    return placed;
}

QList<QRNBaseStyleDelegate::PlacedControl> QRNBaseStyleDelegate::layoutRowControls(const QRect& cell,
                                                                                   const QDelegateControl* group,
                                                                                   IBaseChunk* row,
                                                                                   bool hoverRow) const
{
    QList<PlacedControl> taking;
    int width = 0;
    QChunkControl* controls = row->getChunkControl();
    for (int i = 0; i < group->count(); ++i) {
        QWidget* widget = group->widgetFromIndex(i);
        QChunkControl::ControlAttribute* attr = controls->getControlAttribute(widget);
        // Only widgets whose row attribute exists, is not hidden, and is not hover-only off the
        // hovered row take a slot, so hidden ones leave no gap.
        if (!attr || attr->bHide || (attr->bHoverOnly && !hoverRow))
            continue;
        taking.append({widget, QRect(), attr});
        width += widget->width();
    }
    if (taking.isEmpty())
        return taking;
    const int spacing = group->drawSpacing();
    const int total = width + (taking.size() - 1) * spacing;
    const int alignment = group->drawAlignment();
    int x = 0;
    if (alignment & (Qt::AlignHCenter | Qt::AlignVCenter))
        x = (cell.width() - total + 1) / 2;
    else if (alignment & Qt::AlignRight)
        x = cell.width() - total + 1;
    for (PlacedControl& p : taking) {
        // Only button-type controls get their per-button offset.
        p.rect = placeIn(cell, p.widget, x, p.attribute->eType == QChunkControl::ButtonControl);
        x += p.widget->width() + spacing;
    }
    return taking;
}

void QRNBaseStyleDelegate::drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QDelegateControl* group = groupForColumn(index.column());
    if (!painter || !index.isValid() || !groupDrawnInCell(group, index))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool isHover = index.row() == hoverRow();
    // EditRole serves as the column's enabled flag. When it is false, every button is drawn
    // disabled and without hover.
    const bool columnEnabled = index.data(Qt::EditRole).toBool();
    for (const PlacedControl& p : layoutAllControls(option.rect, group)) {
        auto* button = qobject_cast<QRNStyleButton*>(p.widget);
        if (!button || !button->isShow())
            continue;
        // Buttons that follow the hover also get the selected background on the hovered row.
        button->SetBgSelected(selected || (button->getBgHoverFollwSelected() && isHover));
        QStyleOptionButton opt;
        opt.rect = p.rect;
        opt.state = QStyle::State_Enabled;
        opt.text = button->text();
        if (columnEnabled) {
            // Hover and press come from the stored mouse point and the state routeControlEvent
            // stored on the button. A state other than 1 or 2 adds neither.
            if (p.rect.contains(getMousePoint())) {
                if (button->getBtnState() == 1)
                    opt.state |= QStyle::State_MouseOver;
                else if (button->getBtnState() == 2)
                    opt.state |= QStyle::State_Sunken;
            }
        } else {
            opt.state &= ~QStyle::State_Enabled;
        }
        // The button's own style draws it using this cell-local rectangle, not the widget's real
        // geometry.
        button->style()->drawControl(QStyle::CE_PushButton, &opt, painter, button);
    }
}

bool QRNBaseStyleDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    QPoint pos;
    const bool isMouse = mousePosition(event, &pos);
    bool boxApplies = false;
    QRect clickArea;
    // The checkbox is handled only in its column, while the checkbox is enabled and the row allows
    // checking.
    if (index.isValid() && index.column() == d->m_nCheckColumn && checkbox().isEnabled()) {
        IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
        if (row && row->getCheckEnable()) {
            boxApplies = true;
            clickArea = checkbox().hitRect(option.rect);
            // A press inside the box asks for the opposite state: 2 becomes 0, and anything else
            // becomes 2, so a partial 1 turns into 2. The request goes out as a signal rather than
            // a model write.
            if (event->type() == QEvent::MouseButtonPress && clickArea.contains(pos)) {
                emit emitCheckStateChange(index, row->GetCheck() == 2 ? 0 : 2);
                return true;
            }
            // Every release in such a cell is consumed, inside the box or not, so the view does
            // not also act on it.
            if (event->type() == QEvent::MouseButtonRelease)
                return true;
        }
    }
    // Set to false for non-mouse events and for other cells.
    setMouseInCtrlRect(boxApplies && isMouse && clickArea.contains(pos));
    if (isMouse)
        setHoveredControlTip(QString());
    return editorControlEvent(event, model, option, index);
}

bool QRNBaseStyleDelegate::routeControlEvent(QEvent* event, const QModelIndex& index,
                                             const QList<PlacedControl>& placed, bool stopAtHit)
{
    QPoint mouse = getMousePoint();
    QPoint globalPos;
    // Non-mouse events keep the last stored point, because mousePosition leaves mouse unchanged
    // for them.
    mousePosition(event, &mouse, &globalPos);
    setMousePoint(mouse);
    const bool columnEnabled = index.data(Qt::EditRole).toBool();
    bool handled = false;
    bool inControl = false;
    for (const PlacedControl& p : placed) {
        auto* button = qobject_cast<QRNStyleButton*>(p.widget);
        if (!button)
            continue;
        // Controls placed with a row attribute were already filtered for visibility, so only plain
        // ones check isShow.
        const bool shown = p.attribute ? true : button->isShow();
        if (!(shown && p.rect.contains(mouse))) {
            // Leaving a control while the stored state was not idle reports the event as handled.
            if (getMouseState() != 0)
                handled = true;
            setMouseState(0);
            button->setBtnState(0);
            continue;
        }
        // The state is reset before the event's own state is applied.
        setMouseState(0);
        button->setBtnState(0);
        handled = true;
        inControl = true;
        const QString tip = p.attribute && !p.attribute->strToolTip.isEmpty() ? p.attribute->strToolTip
                                                                              : button->toolTip();
        setHoveredControlTip(tip);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            setMouseState(2);
            button->setBtnState(2);
            break;
        case QEvent::MouseButtonRelease:
            setMouseState(1);
            button->setBtnState(1);
            // The button acts only when the column is enabled and its row attribute, if any,
            // allows it. The delegate's clickWidgt is emitted either way.
            if (columnEnabled && (!p.attribute || p.attribute->bEnable))
                button->clickWidgt(index);
            emit clickWidgt(index);
            break;
        case QEvent::MouseMove:
            setMouseState(1);
            button->setBtnState(1);
            if (!tip.isEmpty())
                QToolTip::showText(globalPos, tip);
            break;
        default:
            break;
        }
        // When stopping at a hit, controls after it keep their previous state.
        if (stopAtHit)
            break;
    }
    setMouseInCtrlRect(inControl);
    return handled;
}

bool QRNBaseStyleDelegate::editorControlEvent(QEvent* event, QAbstractItemModel* model,
                                              const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QDelegateControl* group = groupForColumn(index.column());
    if (!group) {
        setMouseInCtrlRect(false);
        // Columns without a group fall back to the base delegate's handling.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    QList<PlacedControl> placed;
    // Off the hovered row, a hover-only group places nothing. Routing then only stores the mouse
    // point, clears the in-control flag and reports the event unhandled.
    if (!group->hoverShow() || index.row() == hoverRow())
        placed = layoutAllControls(option.rect, group);
    return routeControlEvent(event, index, placed, false);
}
