/*
 * Draws each category cell with the base icon-list painting, then, on a selected cell only, a
 * solid bar in m_bottomLineColor along its bottom edge.
 */
#include "formats/picker/QCategoryDelegate.h"

#include <QPainter>

QCategoryDelegate::QCategoryDelegate(QObject* parent) : QRNListControlStyleDelegate(parent) {}

QRect QCategoryDelegate::bottomLineRect(const QRect& cell)
{
    // Example: a cell with left 0, right 99 and bottom 33 gives a bar from (8,31) to (91,32), two
    // pixels high.
    return QRect(QPoint(cell.left() + 8, cell.bottom() - 2), QPoint(cell.right() - 8, cell.bottom() - 1));
}

void QCategoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QBaseIconListDelegate::paint(painter, option, index);
    if (!index.isValid() || !(option.state & QStyle::State_Selected))
        return;
    // save and restore keep the pen and brush changes from reaching later painting.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(m_bottomLineColor, Qt::SolidPattern));
    painter->drawRect(bottomLineRect(option.rect));
    painter->restore();
}
