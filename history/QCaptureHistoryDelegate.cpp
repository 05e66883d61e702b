/*
 * Paints the base's card first, then draws the record's column text over it. The record comes from
 * the index's data as a void pointer, the text from the History table's columnText, and the font
 * from the model's FontRole, resized.
 */
#include "history/QCaptureHistoryDelegate.h"

#include "history/QCaptureHistoryModel.h"
#include "frame/style/QInitCtrlStyle.h"
#include "history/QHistoryChunk.h"

#include <QPainter>

namespace {
// The data role whose value carries the row's record as a void pointer.
constexpr int kChunkRole = Qt::UserRole + 3;
constexpr int kTextInset = 5;
}

QCaptureHistoryDelegate::QCaptureHistoryDelegate(QObject* parent)
    : QHistoryDelegate(parent)
{
}

void QCaptureHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QHistoryDelegate::paint(painter, option, index);
    paintContent(painter, option, index);
}

void QCaptureHistoryDelegate::paintContent(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QStyleOptionViewItem opt(option);
    auto* record = static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(index.data(kChunkRole).value<void*>()));
    if (!record)
        return;
    QString text = QCaptureHistoryModel::columnText(record, index.column());
    if (text.isEmpty())
        return;
    QFont font = index.data(Qt::FontRole).value<QFont>();
    // Keeps the model's font face but draws it at 12 pixels.
    font.setPixelSize(12);
    const QMargins card = getDelegateInfo().itemMargins;
    // The card is inset at the bottom; the text is centred on the card, not on the cell.
    const QRect textRect = opt.rect.adjusted(kTextInset, 0, 0, -(card.top() + card.bottom()));
    // Fits the text to the width, less one more inset, with Qt::ElideMiddle.
    QInitCtrlStyle::IniTextSize(font, textRect.width() - kTextInset, text, Qt::ElideMiddle);
    // Save and restore keep this font and pen from reaching whatever is painted next.
    painter->save();
    painter->setFont(font);
    painter->setPen(QColor(255, 255, 255));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
