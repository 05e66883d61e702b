/*
 * Draws the application popup's rows on top of the base delegate. paintCover puts a 28-pixel icon
 * into column 0, using the default cover when the row has no thumbnail path or its image fails to
 * load. paint adds the white, middle-elided name in column 1. iconRect and elidedName are exposed
 * so other code can work out exactly where the icon goes and what text is drawn.
 */
#include "capture/widgets/QAppDelegate.h"

#include "frame/style/QInitCtrlStyle.h"
#include "widgets/views/IBaseChunk.h"

#include <QPainter>

namespace {

constexpr int kIconSide = 28;
constexpr int kNameIndent = 5;
constexpr int kNameReserve = 19;

} // namespace

QAppDelegate::QAppDelegate(QObject* parent)
    : QXBBaseDelegate(parent)
{
}

QRect QAppDelegate::iconRect(const QPoint& origin) const
{
    // With the default offset (9, 5), a cell starting at (0, 0) gets the square from (7, 3) to
    // (34, 30).
    return QRect(origin + m_coverOffset - QPoint(2, 2), QSize(kIconSide, kIconSide));
}

QString QAppDelegate::elidedName(const QFont& font, int cellWidth, QString name)
{
    // 19 pixels of the cell are kept free. A 100-pixel cell, for example, elides names to fit in
    // 81 pixels.
    QInitCtrlStyle::IniTextSize(font, cellWidth - kNameReserve, name, Qt::ElideMiddle);
    return name;
}

void QAppDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QXBBaseDelegate::paint(painter, option, index);
    if (index.column() != 1)
        return;
    QFont font = index.data(Qt::FontRole).value<QFont>();
    font.setPixelSize(12);
    // The text area starts 5 pixels in from the left and reaches 2 pixels above the cell.
    const QRect text = option.rect.adjusted(kNameIndent, -2, 0, 0);
    painter->save();
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      elidedName(font, text.width(), index.data(Qt::DisplayRole).toString()));
    painter->restore();
}

QRect QAppDelegate::paintCover(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = paintItemBg(painter, option, index);
    IBaseChunk* row = rowOf(index);
    QImage picture;
    // An application without icon has no path: loading one would ask the toolkit to open a
    // file without name, and warn, on every paint of every such row.
    const QString thumbnail = row ? QString::fromStdString(row->getThumbnailImage()) : QString();
    if (!thumbnail.isEmpty())
        picture.load(thumbnail);
    if (picture.isNull())
        picture.load(getRoundDelegateInfo().m_defaultCoverPath);
    const QRect square = iconRect(cell.topLeft());
    if (!picture.isNull()) {
        // The image is scaled to 56 pixels and marked as ratio 2, so it fills the 28-pixel square
        // at double resolution without stretching.
        picture = picture.scaled(QSize(kIconSide * 2, kIconSide * 2), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(2);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(square, picture);
        painter->restore();
    }
    return square;
}
