/*
 * Draws each row's cell controls from that row's own attributes and turns mouse events on them
 * into control events. Painting and event handling both lay controls out with layoutRowControls on
 * the cell rectangle, so the rectangles that get hit are the ones that were painted. drawControl
 * paints progress bars and push buttons through the widgets' styles. editorControlEvent keeps only
 * button controls and hands them to routeControlEvent. The hover row from hoverRow() decides how
 * hover-only groups and hover-following backgrounds behave.
 */
#include "widgets/views/QRNControlStyleDelegate.h"

#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>

QRNControlStyleDelegate::QRNControlStyleDelegate(QObject* parent)
    : QRNBaseStyleDelegate(parent)
{
}

void QRNControlStyleDelegate::drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QDelegateControl* group = groupForColumn(index.column());
    if (!painter || !index.isValid() || !groupDrawnInCell(group, index))
        return;
    // Without a row record there are no per-row attributes to lay out, so nothing is drawn.
    IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
    if (!row)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool isHover = index.row() == hoverRow();
    // The cell's EditRole value, read as bool, disables every button in the cell when false,
    // whatever each button's own bEnable says.
    const bool columnEnabled = index.data(Qt::EditRole).toBool();
    const QPoint mouse = getMousePoint();
    // Controls laid out with a row always carry that row's attribute record, so attribute is used
    // here without a null check.
    for (const PlacedControl& p : layoutRowControls(option.rect, group, row, isHover)) {
        if (p.attribute->eType == QChunkControl::ProgressControl) {
            auto* bar = qobject_cast<QProgressBar*>(p.widget);
            if (!bar)
                continue;
            QStyleOptionProgressBar opt;
            opt.rect = p.rect;
            opt.minimum = bar->minimum();
            opt.maximum = bar->maximum();
            // The widget supplies only the range and the style; the value shown is the row's own
            // nValue, so one widget can paint every row.
            opt.progress = p.attribute->nValue;
            opt.text = QStringLiteral("%50");
            opt.textVisible = true;
            opt.state = selected ? QStyle::State_Selected : QStyle::State_None;
            bar->style()->drawControl(QStyle::CE_ProgressBar, &opt, painter, bar);
            continue;
        }
        auto* button = qobject_cast<QRNStyleButton*>(p.widget);
        if (!button)
            continue;
        // The background follows selection, or the hover row when the button is set to follow
        // selection on hover.
        button->SetBgSelected(selected || (button->getBgHoverFollwSelected() && isHover));
        QStyleOptionButton opt;
        opt.rect = p.rect;
        opt.state = QStyle::State_Enabled;
        opt.text = button->text();
        // Hover or pressed looks appear only when the column and the row's attribute both enable
        // the button and the mouse is inside its rectangle; button state 1 adds mouse-over, 2 adds
        // sunken, and any other value adds neither.
        if (columnEnabled && p.attribute->bEnable) {
            if (p.rect.contains(mouse)) {
                if (button->getBtnState() == 1)
                    opt.state |= QStyle::State_MouseOver;
                else if (button->getBtnState() == 2)
                    opt.state |= QStyle::State_Sunken;
            }
        } else {
            opt.state &= ~QStyle::State_Enabled;
        }
        // The shared widget is given this row's tag just before it is painted, as it draws every
        // row in turn.
        button->setDigitaTag(p.attribute->nDigitalTag);
        button->style()->drawControl(QStyle::CE_PushButton, &opt, painter, button);
    }
}

bool QRNControlStyleDelegate::editorControlEvent(QEvent* event, QAbstractItemModel* model,
                                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    IBaseChunk* row = QBaseDetailsModel::chunkFromIndex(index);
    // Cells without a row record fall back to the default item behaviour.
    if (!row)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    QDelegateControl* group = groupForColumn(index.column());
    if (!group) {
        setMouseInCtrlRect(false);
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const bool isHover = index.row() == hoverRow();
    // Laid out exactly as in drawControl, so the hit rectangles match the painted ones.
    QList<PlacedControl> placed = layoutRowControls(option.rect, group, row, isHover);
    if (placed.isEmpty())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A hover-only group takes no clicks outside the hover row, as it is not drawn there.
    if (group->hoverShow() && !isHover)
        placed.clear();
    // Only buttons take clicks; progress bars are shown, never hit.
    for (int i = placed.size() - 1; i >= 0; --i) {
        // Walking from the end keeps the indexes of entries not yet visited valid while items are
        // removed.
        if (placed.at(i).attribute->eType != QChunkControl::ButtonControl)
            placed.removeAt(i);
    }
    // Even an emptied list goes to routeControlEvent, not to the default behaviour.
    return routeControlEvent(event, index, placed, true);
}
