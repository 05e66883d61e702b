/*
 * Paints each row of the capture list. The base delegate draws the card and cover first; a failed
 * save then gets its red frame across every cell. The tools column shows what matches the
 * recording's state: the live waveform, a save progress ring, the "Failed" tip or the "Incomplete"
 * tip. The other columns get their elided text. The recording behind a row comes from recordingOf.
 * Every painter reads the shared margins in m_info, so the pieces line up with the card band.
 * Renaming is refused while a row records or saves, and an empty name is never written back.
 */
#include "app/QCaptureDelegate.h"

#include "capture/records/QCaptureMediaChunk.h"
#include "capture/waveform/QAudioDataPainter.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {
// Column 6 is the last column and holds the state-dependent tool content instead of text.
constexpr int kToolColumn = 6;
constexpr int kRingSize = 30;
const QColor kRingRest(81, 81, 105);
const QColor kFailedText(220, 49, 99);
const QColor kIncompleteText(240, 173, 58);

// Uses the model's font for the row when it gives one, or a default font when it doesn't. Family
// and pixel size are always overridden, so text matches across rows.
QFont rowFont(const QModelIndex& index, int pixelSize)
{
    const QVariant value = index.data(Qt::FontRole);
    QFont font = value.isValid() ? value.value<QFont>() : QFont();
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(pixelSize);
    return font;
}

// The cell without the row's top and bottom margins: the part the card covers.
QRect cardBand(const QRect& cell, const QMargins& m)
{
    // Example: a 44 px cell from y 0 to 43 with margins (5, 0, 5, 4) gives a band from y 0 to 39.
    return QRect(QPoint(cell.left(), cell.top() + m.top()), QPoint(cell.right(), cell.bottom() - m.bottom()));
}
}

QCaptureDelegate::QCaptureDelegate(QObject* parent)
    : QXBBaseDelegate(parent)
{
}

QCaptureMediaChunk* QCaptureDelegate::recordingOf(const QModelIndex& index)
{
    // Yields null for rows that are not capture recordings, so every painter below checks it
    // before use.
    return dynamic_cast<QCaptureMediaChunk*>(rowOf(index));
}

void QCaptureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base card is painted first so the failed frame and the cell content sit on top of it.
    QXBBaseDelegate::paint(painter, option, index);
    paintFailedBorder(painter, option, index);
    if (index.column() == kToolColumn)
        paintTool(painter, option, index);
    else
        paintContent(painter, option, index);
}

void QCaptureDelegate::paintTool(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    if (!chunk)
        return;
    // Any state not listed here goes to the incomplete tip, which checks the flag again before
    // drawing.
    switch (chunk->state()) {
    case QCaptureMediaChunk::Capturing:
        paintSpectrum(painter, option, index);
        break;
    case QCaptureMediaChunk::Exporting:
        paintProgress(painter, index, option.rect);
        break;
    case QCaptureMediaChunk::ExportFailed:
        paintFailedTip(painter, option, index);
        break;
    default:
        paintIncompleteTip(painter, option, index);
        break;
    }
}

void QCaptureDelegate::paintIncompleteTip(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    // The tip is skipped on the hovered row, as the failed tip is.
    if (!chunk || !chunk->isIncomplete() || index.row() == hoverRow())
        return;
    // The states are checked again so a direct call still paints nothing on a row that records,
    // saves or has failed.
    switch (chunk->state()) {
    case QCaptureMediaChunk::Capturing:
    case QCaptureMediaChunk::Exporting:
    case QCaptureMediaChunk::ExportFailed:
        return;
    default:
        break;
    }
    const QMargins& m = m_info.m_bgMargins;
    const QRect band = cardBand(option.rect, m);
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(11);
    font.setBold(true);
    painter->save();
    painter->setFont(font);
    painter->setPen(kIncompleteText);
    // The text runs from 12 px into the cell to 6 px short of the right margin, centred in the
    // card band.
    const QRect text(QPoint(option.rect.left() + 12, band.top()), QPoint(option.rect.right() - m.right() - 6, band.bottom()));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tr("Incomplete"));
    painter->restore();
}

void QCaptureDelegate::paintSpectrum(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QCaptureMediaChunk* chunk = recordingOf(index);
    QAudioDataPainter* waveform = chunk ? chunk->AudioDataObject() : nullptr;
    if (!waveform)
        return;
    const QMargins& m = m_info.m_bgMargins;
    // The waveform box is inset 10 px on both sides and ends 6 px above the card's bottom.
    const QRect box(QPoint(option.rect.left() + 10, option.rect.top() + m.top()),
                    QPoint(option.rect.right() - 10, option.rect.bottom() - m.bottom() - 6));
    // Save and restore keep pen or brush changes made by the waveform painter out of later
    // drawing.
    painter->save();
    waveform->paintAudioData(painter, box);
    painter->restore();
}

QRect QCaptureDelegate::progressSquare(const QRect& cell, const QMargins& m)
{
    const int x1 = cell.left(), x2 = cell.right();
    const int y1 = cell.top() + m.top(), y2 = cell.bottom() - m.bottom();
    // Centres the 30 px square in the card band, leaving out the right margin. Example: cell x
    // 0..109 and y 0..43 with margins (5, 0, 5, 4). Then left = (109 - 5 + 1) / 2 - 15 = 37 and
    // top = (39 + 1) / 2 - 15 = 5, so the square is (37, 5, 30, 30).
    const int left = x1 + (x2 - x1 - m.right() + 1) / 2 - kRingSize / 2;
    const int top = y1 + (y2 - y1 + 1) / 2 - kRingSize / 2;
    return QRect(left, top, kRingSize, kRingSize);
}

void QCaptureDelegate::paintProgress(QPainter* painter, const QModelIndex& index, const QRect& box) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    if (index.column() != kToolColumn || !chunk || chunk->state() != QCaptureMediaChunk::Exporting)
        return;
    // Progress is in hundredths of a percent, clamped to 0..10000.
    const int p = qBound(0, chunk->progress(), 10000);
    const QRect square = progressSquare(box, m_info.m_bgMargins);
    const double r = p * 360.0 / 10000.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    QPen pen(kRingRest, 3);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // Qt arc angles are in 1/16 degree, counter-clockwise from three o'clock. The grey rest starts
    // at twelve o'clock (-270 equals 90) and runs counter-clockwise for 360 - r degrees.
    painter->drawArc(square, -270 * 16, int((360.0 - r) * 16));
    pen.setColor(Qt::white);
    painter->setPen(pen);
    // The white part starts at 90 - r and runs r degrees up to twelve o'clock, so it grows
    // clockwise from the top. At p = 2500, r = 90 and it covers three o'clock to twelve.
    painter->drawArc(square, int((90.0 - r) * 16), int(r * 16));

    // The dot at the end of the done part.
    const double a = (r + 270.0) * M_PI / 180.0;
    // In screen coordinates, where y points down, an angle of r + 270 moves clockwise from the
    // top. At r = 90 it gives 360, which is three o'clock, the end of the white arc. The point is
    // measured from the 30 px square's centre at radius 15.3.
    const QPointF centre(square.left() + 15 + 15.3 * std::cos(a), square.top() + 15 + 15.3 * std::sin(a));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(centre, 2.5, 2.5);

    QFont font = index.data(Qt::FontRole).value<QFont>();
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(m_info.m_progressTextColor);
    painter->setBrush(Qt::NoBrush);
    // Integer division rounds down: p = 2599 shows "25%".
    painter->drawText(square, Qt::AlignCenter, QStringLiteral("%1%").arg(p / 100));
    painter->restore();
}

void QCaptureDelegate::paintFailedTip(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    // On the hovered row the row buttons show in its place.
    if (!chunk || chunk->state() != QCaptureMediaChunk::ExportFailed || index.row() == hoverRow())
        return;
    const QMargins& m = m_info.m_bgMargins;
    const QRect band = cardBand(option.rect, m);
    // The icon is loaded once for all rows. A device pixel ratio of 2 makes it half its pixel size
    // in logical units, hence the w / 2 and h / 2 below.
    static const QImage icon = [] {
        QImage image(QRNProjectPath::getResourcePath("/image/ViewControl/icon_failed.png"));
        image.setDevicePixelRatio(2.0);
        return image;
    }();
    const int w = icon.width(), h = icon.height();
    painter->save();
    if (!icon.isNull()) {
        // The icon sits 28 px into the cell, centred vertically in the card band.
        const QRect target(option.rect.left() + 28, band.top() + (band.height() - h / 2) / 2, w / 2, h / 2);
        QBaseImageDraw::drawImage(*painter, target, QRect(0, 0, w / 2, h / 2), icon);
    }
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(11);
    font.setStyleName(QStringLiteral("Bold"));
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(kFailedText);
    // The text starts 4 px after the icon's right edge. Without the icon, w is 0 and it starts 32
    // px in.
    const QRect text(QPoint(option.rect.left() + w / 2 + 32, band.top()),
                     QPoint(option.rect.right() - m.right() - 10, band.bottom()));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tr("Failed"));
    painter->restore();
}

void QCaptureDelegate::paintFailedBorder(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    if (!chunk || chunk->state() != QCaptureMediaChunk::ExportFailed)
        return;
    static const QImage border = [] {
        QImage image(QRNProjectPath::getResourcePath("/image/ViewControl/error_border.png"));
        image.setDevicePixelRatio(2.0);
        return image;
    }();
    if (border.isNull())
        return;
    const QMargins& m = m_info.m_bgMargins;
    const bool first = index.column() == 0;
    // The frame spans the whole row. Only the first and last columns are inset by the side
    // margins, so the cells join into one outline.
    const bool last = index.column() == m_info.m_lastColumn;
    const int left = option.rect.left() + (first ? m.left() : 0);
    const int right = option.rect.right() - (last ? m.right() : 0);
    const QRect target(QPoint(left, option.rect.top() + m.top()), QPoint(right, option.rect.bottom() - m.bottom()));
    // Pieces in image pixels; the ends as wide as the cell's content, the middle a third.
    const int pixels = border.width();
    const int third = pixels / 3;
    int sourceLeft = third, sourceWidth = third;
    if (first || last) {
        // Example: a 300 px image with a 41 px first cell uses source x 0..41. A 105 px last cell
        // uses 195..300, and middle cells stretch 100..200.
        sourceWidth = qMin(pixels, target.width());
        sourceLeft = first ? 0 : pixels - sourceWidth;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(target), border, QRectF(sourceLeft, 0, sourceWidth, border.height()));
    painter->restore();
}

QImage QCaptureDelegate::coverImage(const QModelIndex& index) const
{
    QCaptureMediaChunk* chunk = recordingOf(index);
    QImage image;
    // Rows that are not recordings get an empty image.
    if (chunk)
        chunk->tagInfo()->getCoverToImage(image);
    return image;
}

QRect QCaptureDelegate::paintCover(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    return QXBBaseDelegate::paintCover(painter, option, index);
}

void QCaptureDelegate::paintContent(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QMargins& m = m_info.m_bgMargins;
    QRect box = option.rect;
    // Both vertical margins come off the bottom, so the text centres in the card rather than the
    // whole cell.
    box.setBottom(box.bottom() - m.top() - m.bottom());
    const QFont font = rowFont(index, 12);
    const QFontMetrics metrics(font);
    QString shown;
    if (index.column() == m_info.m_nameColumn) {
        // Only the title column elides at the right, within a share of the column. Example: 300 px
        // wide at ratio 0.8 leaves 240 px. Other columns elide in the middle within the width less
        // 5 px.
        shown = metrics.elidedText(text, Qt::ElideRight, int(box.width() * m_info.m_nameWidthRatio));
        box.setLeft(box.left() + 5);
    } else {
        shown = metrics.elidedText(text, Qt::ElideMiddle, box.width() - 5);
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
}

QWidget* QCaptureDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const QCaptureMediaChunk* chunk = recordingOf(index);
    // No editor while a recording is captured or saved, so its name cannot change mid-job.
    if (chunk && (chunk->state() == QCaptureMediaChunk::Capturing || chunk->state() == QCaptureMediaChunk::Exporting))
        return nullptr;
    QWidget* editor = QXBBaseDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setFont(rowFont(index, 12));
    return editor;
}

void QCaptureDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // An empty name, or an editor that is not a line edit, leaves the model as it was.
    if (!edit || edit->text().isEmpty())
        return;
    QXBBaseDelegate::setModelData(editor, model, index);
}
