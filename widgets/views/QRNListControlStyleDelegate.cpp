/*
 * Icon-grid delegate that both draws and routes its cell buttons with the per-row flag set.
 */
#include "widgets/views/QRNListControlStyleDelegate.h"

QRNListControlStyleDelegate::QRNListControlStyleDelegate(QObject* parent)
    : QBaseIconListDelegate(parent)
{
}

void QRNListControlStyleDelegate::drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // The rows' own records decide here, whatever the hide-controls flag says.
    drawButtons(painter, option, index, true);
}

bool QRNListControlStyleDelegate::editorControlEvent(QEvent* event, QAbstractItemModel*,
                                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Passes the same flag as drawControl, so clicks are routed by the same per-row records that
    // decided the drawing.
    return routeButtonEvent(event, option, index, true);
}
