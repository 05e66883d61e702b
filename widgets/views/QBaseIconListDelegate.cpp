/*
 * Paints one icon-list cell in a fixed layer order: toolkit base, background, image and mark,
 * frame, text shadow, text, control buttons, checkbox. It also routes mouse events to the checkbox
 * and to the buttons of the column's control group. Buttons are QRNStyleButton widgets used as
 * style sources: each paint sets their selected and state flags and draws a push button at the
 * button's offset inside the cell. The mouse path stores the point, the hover or press state and
 * the pressed index, so a click fires only when press and release land on the same index. The
 * rowAttributes flag, false on the paths here, lets each row's QChunkControl entries filter,
 * enable and tag buttons.
 */
#include "widgets/views/QBaseIconListDelegate.h"

#include "widgets/controls/QRNShortMargins.h"
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateCheckBox.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {
// The same role offset the details model uses for its deleted flag.
constexpr int kDeletedRole = Qt::UserRole + 4;

// Insets through the inclusive corners, so a 100-wide rect with left and right margins of 1
// becomes 98 wide.
QRect shrink(const QRect& r, const QRNShortMargins& m)
{
    return QRect(QPoint(r.left() + m.left, r.top() + m.top), QPoint(r.right() - m.right, r.bottom() - m.bottom));
}

QRect buttonRect(const QRect& item, const QRNStyleButton* button)
{
    // A button's position is relative to the cell's top-left corner, and its widget size is used
    // as both the draw size and the hit size.
    return QRect(item.topLeft() + button->getPos(), button->size());
}
}

// Text margins start at 1 on each side. The shadow fades from transparent to opaque black, top to
// bottom, and stays off until textShadowRect gets a positive width.
struct QBaseIconListDelegate::Private
{
    bool hideCtrl = false;
    QFont font;
    QRNShortMargins textMargins{1, 1, 1, 1};
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    Qt::TextElideMode elideMode = Qt::ElideRight;
    QRect textShadowRect;
    QColor shadowStart{0, 0, 0, 0};
    QColor shadowEnd{0, 0, 0, 255};
    bool shadowVertical = true;
    // The index that took the last button press; a release clicks only when it lands on the same
    // index.
    QModelIndex pressedIndex;
};

QBaseIconListDelegate::QBaseIconListDelegate(QObject* parent)
    : QRNItemControlDelegate(parent)
    , d(new Private)
{
}

QBaseIconListDelegate::~QBaseIconListDelegate()
{
    delete d;
}

void QBaseIconListDelegate::setAlignment(Qt::Alignment alignment) { d->alignment = alignment; }
Qt::Alignment QBaseIconListDelegate::getAlignment() const { return d->alignment; }
void QBaseIconListDelegate::setTextElideMode(Qt::TextElideMode mode) { d->elideMode = mode; }
Qt::TextElideMode QBaseIconListDelegate::textElideMode() const { return d->elideMode; }

void QBaseIconListDelegate::setDrawTextMargins(int left, int top, int right, int bottom)
{
    d->textMargins.set(left, top, right, bottom);
}

void QBaseIconListDelegate::setDrawTextMargins(const QMargins& m)
{
    d->textMargins.set(m.left(), m.top(), m.right(), m.bottom());
}

QMargins QBaseIconListDelegate::drawTextMargins() const
{
    const QRNShortMargins& m = d->textMargins;
    return QMargins(m.left, m.top, m.right, m.bottom);
}

void QBaseIconListDelegate::setFont(const QFont& font) { d->font = font; }
QFont QBaseIconListDelegate::getFont() const { return d->font; }
void QBaseIconListDelegate::setSelectTextColor(const QColor& color) { setSelectedTextColor(color); }
QColor QBaseIconListDelegate::getSelectTextColor() const { return getSelectedTextColor(); }
QColor QBaseIconListDelegate::getSelectedBgColor() const { return getSelectedBackgroundColor(); }
void QBaseIconListDelegate::setTextShadowRect(const QRect& rect) { d->textShadowRect = rect; }
QRect QBaseIconListDelegate::getTextShadowRect() const { return d->textShadowRect; }

void QBaseIconListDelegate::setShadowGradualColor(const QColor& start, const QColor& end, bool vertical)
{
    d->shadowStart = start;
    d->shadowEnd = end;
    d->shadowVertical = vertical;
}

void QBaseIconListDelegate::setHideCtrl(bool hide) { d->hideCtrl = hide; }
bool QBaseIconListDelegate::isHideCtrl() const { return d->hideCtrl; }
void QBaseIconListDelegate::setIndexPress(const QModelIndex& index) { d->pressedIndex = index; }
QModelIndex QBaseIconListDelegate::getIndexPress() const { return d->pressedIndex; }

bool QBaseIconListDelegate::isHoverItem(const QModelIndex& index) const
{
    return index.isValid() && index.row() == hoverRow();
}

void QBaseIconListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Focus is stripped so the toolkit draws no focus rectangle.
    opt.state &= ~QStyle::State_HasFocus;
    // Loud colours: everything the toolkit paints here is covered by the steps below.
    opt.palette.setColor(QPalette::All, QPalette::Window, QColor(0, 255, 0));
    opt.palette.setColor(QPalette::All, QPalette::Highlight, QColor(255, 0, 0));
    QStyledItemDelegate::paint(painter, opt, index);
    // Fires for every painted cell, after the toolkit base and before the custom layers.
    emit const_cast<QBaseIconListDelegate*>(this)->emitPaintIndex(index);

    // The outer save undoes the font, pen and hints that later layers set. drawImage gets a save
    // of its own, so whatever it changes is restored before the frame and text.
    painter->save();
    DrawBackground(painter, opt, index);
    painter->save();
    drawImage(painter, opt, index);
    painter->restore();
    // The frame gets the untouched option, with its focus state and palette, rather than the
    // modified copy.
    DrawItemFrame(painter, option, index);
    DrawTextShadow(painter, opt, index);
    drawItemText(painter, opt, index);
    drawControl(painter, opt, index);
    DrawCheckbox(painter, opt, index);
    painter->restore();
}

void QBaseIconListDelegate::DrawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QRNViewDrawDelegate::DrawBackground(painter, option, index);
    DrawItemBackground(painter, option, index);
}

// Empty here; it is the layer that runs right after the base background.
void QBaseIconListDelegate::DrawItemBackground(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

void QBaseIconListDelegate::drawImage(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    if (!painter || !index.isValid())
        return;
    QImage image = getDrawImage(index);
    ImageDrawInfo info = itemImageDrawInfo(option, index);
    drawViewImage(painter, &image, getImgDrawRect(option, index), getImageDrawType(), &info);
    drawMarkImage(painter, option, index);
}

void QBaseIconListDelegate::drawMarkImage(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // UserRole holds a file path for a mark image, which is loaded from disk on every paint.
    const QString path = index.data(Qt::UserRole).toString();
    if (!painter || path.isEmpty())
        return;
    QImage mark(path);
    if (mark.isNull())
        return;
    mark.setDevicePixelRatio(2);
    const QImage scaled = mark.scaled(option.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(QRectF(option.rect), scaled, QRectF(scaled.rect()));
}

void QBaseIconListDelegate::DrawTextShadow(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const
{
    const QRect s = d->textShadowRect;
    if (!painter || s.width() <= 0)
        return;
    // The shadow rect is relative to the cell. For example, (0,60,100,20) in a cell at (200,0)
    // paints (200,60,100,20). The gradient runs along the centre line of that rect, vertical or
    // horizontal, from shadowStart to shadowEnd.
    const QRect r = s.translated(option.rect.topLeft());
    QLinearGradient gradient;
    if (d->shadowVertical) {
        const int x = r.left() + s.width() / 2;
        gradient = QLinearGradient(x, r.top(), x, r.bottom());
    } else {
        const int y = r.top() + s.height() / 2;
        gradient = QLinearGradient(r.left(), y, r.right(), y);
    }
    gradient.setColorAt(0, d->shadowStart);
    gradient.setColorAt(1, d->shadowEnd);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRect(r);
    painter->restore();
}

void QBaseIconListDelegate::drawItemText(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!painter || !index.isValid())
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(d->font);
    const bool selected = option.state & QStyle::State_Selected;
    // Selected rows use the selected-text colour unless deleted, so deleted rows keep the model's
    // delete colour even when selected.
    if (selected && !index.data(kDeletedRole).toBool())
        painter->setPen(getSelectedTextColor());
    else
        painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
    const QRect rect = shrink(option.rect, d->textMargins);
    // Eliding measures with d->font, the same font set on the painter above, against the width
    // left inside the margins.
    const QString elided = QFontMetrics(d->font).elidedText(text, d->elideMode, rect.width());
    painter->drawText(rect, int(d->alignment), elided);
}

void QBaseIconListDelegate::DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
    if (!row)
        return;
    const int check = row->GetCheck();
    // A stored 0 maps to unchecked and 1 to partial; every other value draws as checked, for
    // example 2 or 5.
    const Qt::CheckState state = check == 0 ? Qt::Unchecked : (check == 1 ? Qt::PartiallyChecked : Qt::Checked);
    drawCheckboxCtrl(painter, checkbox().boxRect(option.rect), state);
}

void QBaseIconListDelegate::drawCheckboxCtrl(QPainter* painter, QRect rect, Qt::CheckState state) const
{
    checkbox().draw(painter, rect, state);
}

bool QBaseIconListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // A press inside the checkbox hit area asks for a toggle: a row at exactly 2 asks for 0, and
    // any other state, including partial, asks for 2. No state is written here; only the wanted
    // value is emitted.
    if (index.isValid() && checkbox().isEnabled() && event->type() == QEvent::MouseButtonPress) {
        IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        if (row && row->getCheckEnable() && checkbox().hitRect(option.rect).contains(pos)) {
            emit emitCheckStateChange(index, row->GetCheck() != 2 ? 2 : 0);
            return true;
        }
    }
    // Every event the checkbox does not take falls through to button routing.
    return editorControlEvent(event, model, option, index);
}

bool QBaseIconListDelegate::buttonTakesPart(IBaseChunk* row, QRNStyleButton* button, const QModelIndex& index,
                                            bool rowAttributes) const
{
    // A null button never takes part. Without row attributes every other button does. With them, a
    // button needs a registry entry that is a ButtonControl, not hidden, and either not hover-only
    // or on the hovered row; looking it up builds the row's registry if it is missing.
    if (!button)
        return false;
    if (!rowAttributes)
        return true;
    const QChunkControl::ControlAttribute* attr = row->getChunkControl()->getControlAttribute(button);
    return attr && !attr->bHide && (!attr->bHoverOnly || index.row() == hoverRow())
        && attr->eType == QChunkControl::ButtonControl;
}

void QBaseIconListDelegate::drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (d->hideCtrl)
        return;
    // The buttons are drawn without per-row attributes.
    drawButtons(painter, option, index, false);
}

void QBaseIconListDelegate::drawButtons(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index, bool rowAttributes) const
{
    if (!painter || !index.isValid())
        return;
    IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
    QDelegateControl* group = groupForColumn(index.column());
    // Nothing is painted here for a row with controls hidden, for a column without a group, or for
    // a group that draws itself.
    if (!row || !row->getControlShow() || !group || group->customDraw())
        return;
    const bool isHover = index.row() == hoverRow();
    // Groups marked hover-show are drawn on the hovered row alone.
    if (group->hoverShow() && !isHover)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool columnEnabled = index.data(Qt::EditRole).toBool();
    for (int i = 0; i < group->count(); ++i) {
        auto* button = qobject_cast<QRNStyleButton*>(group->widgetFromIndex(i));
        if (!button || !button->isShow() || !buttonTakesPart(row, button, index, rowAttributes))
            continue;
        // Buttons flagged to follow hover look selected on the hovered row as well as on selected
        // rows.
        button->SetBgSelected(button->getBgHoverFollwSelected() ? (isHover || selected) : selected);
        QStyleOptionButton opt;
        opt.rect = buttonRect(option.rect, button);
        opt.state = QStyle::State_Enabled;
        opt.iconSize = QSize(19, 17);
        opt.text = button->text();
        // Enablement starts from the model's EditRole for this column. With row attributes, the
        // row's own enable flag must also hold, and its digital tag is copied onto the shared
        // button before drawing.
        bool enabled = columnEnabled;
        if (rowAttributes) {
            const QChunkControl::ControlAttribute* attr = row->getChunkControl()->getControlAttribute(button);
            enabled = enabled && attr->bEnable;
            button->setDigitaTag(attr->nDigitalTag);
        }
        // Hover and pressed looks apply only to enabled buttons under the last stored mouse point.
        // They come from the button state that routeButtonEvent sets: 1 for hover, 2 for pressed.
        if (!enabled) {
            opt.state &= ~QStyle::State_Enabled;
        } else if (opt.rect.contains(getMousePoint())) {
            if (button->getBtnState() == 1)
                opt.state |= QStyle::State_MouseOver;
            else if (button->getBtnState() == 2)
                opt.state |= QStyle::State_Sunken;
        }
        // The button widget supplies only the style and its text; the painter draws into the cell.
        button->style()->drawControl(QStyle::CE_PushButton, &opt, painter, button);
    }
}

bool QBaseIconListDelegate::editorControlEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                               const QModelIndex& index)
{
    return routeButtonEvent(event, option, index, false);
}

bool QBaseIconListDelegate::routeButtonEvent(QEvent* event, const QStyleOptionViewItem& option,
                                             const QModelIndex& index, bool rowAttributes)
{
    IBaseChunk* row = index.isValid() ? QBaseDetailsModel::chunkFromIndex(index) : nullptr;
    QDelegateControl* group = groupForColumn(index.column());
    // When no button can apply, the press memory and the in-control flag are cleared, so a later
    // release cannot click.
    if (!row || !row->getControlShow() || d->hideCtrl || !group) {
        d->pressedIndex = QModelIndex();
        setMouseInCtrlRect(false);
        return false;
    }
    const QEvent::Type type = event->type();
    // Non-mouse events return false without touching any state.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint point = mouse->pos();
    // The point is stored for the hover check in drawButtons.
    setMousePoint(point);
    bool handled = false;
    bool inControl = false;
    for (int i = 0; i < group->count(); ++i) {
        auto* button = qobject_cast<QRNStyleButton*>(group->widgetFromIndex(i));
        if (!buttonTakesPart(row, button, index, rowAttributes))
            continue;
        // Buttons the point misses are reset to normal. The event still counts as handled if the
        // mouse state was non-zero, so leaving a button reports a change.
        if (!buttonRect(option.rect, button).contains(point)) {
            if (getMouseState() != 0)
                handled = true;
            setMouseState(0);
            button->setBtnState(0);
            continue;
        }
        // A hidden button under the point is skipped, and later buttons in the group may still
        // take the event.
        if (!button->isShow())
            continue;
        setMouseState(0);
        button->setBtnState(0);
        handled = true;
        inControl = true;
        // Press remembers the index. Release clicks only when the button is enabled and the press
        // hit the same index, so a press on row 3 released on row 4 clicks nothing. A double-click
        // just resets the state to 0 and is reported as handled.
        if (type == QEvent::MouseButtonPress) {
            d->pressedIndex = index;
            setMouseState(2);
            button->setBtnState(2);
        } else if (type == QEvent::MouseButtonRelease) {
            setMouseState(1);
            button->setBtnState(1);
            bool enabled = index.data(Qt::EditRole).toBool();
            if (rowAttributes)
                enabled = enabled && row->getChunkControl()->getControlAttribute(button)->bEnable;
            if (enabled && d->pressedIndex == index) {
                button->clickWidgt(index);
                emit clickWidgt(index);
            }
        } else if (type == QEvent::MouseMove) {
            setMouseState(1);
            button->setBtnState(1);
            if (rowAttributes) {
                // The row's tooltip text wins and the button's own tooltip is the fallback;
                // nothing shows when both are empty.
                const QString text = row->getChunkControl()->getControlAttribute(button)->strToolTip;
                const QString tip = text.isEmpty() ? button->toolTip() : text;
                if (!tip.isEmpty())
                    QToolTip::showText(mouse->globalPos(), tip);
            }
        }
        // Only the first button under the point is handled; the buttons after it keep their old
        // state.
        break;
    }
    // Marks whether the point ended inside a button that took part, so later checks know the
    // pointer is over a control.
    setMouseInCtrlRect(inControl);
    return handled;
}
