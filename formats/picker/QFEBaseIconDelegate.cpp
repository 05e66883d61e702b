/*
 * Paints the rows of the picker's preset tables. paint fills the whole cell with the table
 * background and shrinks the rectangle by the top and bottom item margins. It then lets the base
 * class paint the row, draws the icon in column 0 and finally the row buttons. paintIcon fills a
 * box in the colour of the row's state, then draws the picture that iconPathFor resolves, at half
 * its pixel size and centred in the cell.
 */
#include "formats/picker/QFEBaseIconDelegate.h"

#include "formats/records/QFEBaseChunk.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

QFEBaseIconDelegate::QFEBaseIconDelegate(QObject* parent) : QRNControlStyleDelegate(parent) {}

void QFEBaseIconDelegate::setDefIconPath(const QString& path)
{
    m_defIconPath = path;
    // The default path gets the same formatPath treatment as the icon paths built in iconPathFor.
    QRNProjectPath::formatPath(m_defIconPath);
}

void QFEBaseIconDelegate::setListStyleUi(const QFEListStyleUi& styleUi)
{
    m_styleUi = styleUi;
}

void QFEBaseIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem inner(option);
    inner.rect.setTop(option.rect.top() + m_styleUi.itemMargins.top());
    inner.rect.setBottom(option.rect.bottom() - m_styleUi.itemMargins.bottom());
    // The full cell is filled before the rectangle is shrunk, so the margin bands keep the table
    // background.
    painter->fillRect(option.rect, m_styleUi.tableBgColor);
    QRNBaseStyleDelegate::paint(painter, inner, index);
    if (index.column() == 0)
        paintIcon(painter, inner, index);
    QRNControlStyleDelegate::drawControl(painter, inner, index);
}

QRect QFEBaseIconDelegate::iconBoxRect(const QRect& row) const
{
    QRect box = row;
    // With a radius of 6, the box starts 5 pixels right of the row's left edge.
    if (m_styleUi.roundedRadius > 0)
        box.setLeft(box.left() + m_styleUi.roundedRadius - 1);
    return box;
}

QRect QFEBaseIconDelegate::iconDrawRect(const QRect& row, const QSize& pixels)
{
    const int w = pixels.width();
    const int h = pixels.height();
    // An image of 48x48 pixels in a row at (0, 0, 60, 45) gives x = 30 - 12 = 18, y = 22 - 12 = 10
    // and a size of 24x24. Halving the size goes with the device pixel ratio of 2.0 that paintIcon
    // sets.
    return QRect(row.left() + row.width() / 2 - w / 4, row.top() + row.height() / 2 - h / 4, w / 2, h / 2);
}

QString QFEBaseIconDelegate::iconPathFor(const QModelIndex& index) const
{
    auto* node = dynamic_cast<QFEBaseChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!node)
        return QString();
    // A row with no icon name, or whose file is missing under the resource image/icon folder,
    // falls back to the default path.
    if (node->Icon().isEmpty())
        return m_defIconPath;
    QString path = QRNProjectPath::getResourcePath(QString()) + "/image/icon/" + node->Icon();
    QRNProjectPath::formatPath(path);
    return QFileInfo::exists(path) ? path : m_defIconPath;
}

void QFEBaseIconDelegate::paintIcon(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    // Selection wins over hover, and hover over the plain even-row colour.
    QColor color = m_styleUi.evenRowBgColor;
    if (option.state & QStyle::State_Selected)
        color = m_styleUi.selectedBgColor;
    else if (index.row() == hoverRow())
        color = m_styleUi.hoverBgColor;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    painter->drawRect(iconBoxRect(option.rect));
    painter->restore();

    // Rows with no chunk get only the coloured box.
    if (!QBaseDetailsModel::chunkFromIndex(index))
        return;
    QImage image(iconPathFor(index));
    // A picture that fails to load, the default included, leaves the box without an image.
    if (image.isNull())
        return;
    image.setDevicePixelRatio(2.0);
    const QRect target = iconDrawRect(option.rect, image.size());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QBaseImageDraw::drawImage(*painter, target, QRect(0, 0, target.width(), target.height()), image);
    painter->restore();
}
