/*
 * Paints each cell in three steps: the base delegate first, then either the cover (which paints
 * its own card) in the cover column or just the card elsewhere, then the cell's controls. The card
 * and cover mask come from two strips of four state frames each, loaded from the record's paths or
 * drawn from its colors and radii, and rebuilt whenever the record is replaced. paintItemBg cuts
 * one third out of the state frame per column so that neighbouring cells join into one card. The
 * rename editor only serves the name column and writes straight to the row.
 */
#include "media/lists/QXBBaseDelegate.h"

#include "media/lists/QXBBaseChunk.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QViewImageRegistry.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {
// Frames sit side by side in a strip; rowState picks frame 0, 1 or 2, and a drawn strip fills the
// fourth frame with the normal color.
constexpr int kStripFrames = 4;
// Pixel sizes of one drawn frame: 200 by 60 for the card, 80 by 80 for the cover mask.
constexpr int kBgFrameWidth = 200;
constexpr int kBgFrameHeight = 60;
constexpr int kMaskFrameSize = 80;

// Null for an empty path, a missing file or an unreadable image, so InitImageBg falls back to a
// drawn strip; a loaded strip gets device pixel ratio 2.
QImage* loadStrip(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    auto* strip = new QImage(path);
    if (strip->isNull()) {
        delete strip;
        return nullptr;
    }
    strip->setDevicePixelRatio(2.0);
    return strip;
}

// The box between two corners, both inclusive.
QRect spanning(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
}

QXBBaseDelegate::QXBBaseDelegate(QObject* parent)
    : QRNControlStyleDelegate(parent)
{
}

QXBBaseDelegate::~QXBBaseDelegate()
{
    delete m_bgStrip;
    delete m_coverMaskStrip;
}

void QXBBaseDelegate::setRoundDelegateInfo(const QXBDelegateInfo& info)
{
    // The strips depend on the record's paths, colors and radii, so every new record rebuilds
    // them.
    m_info = info;
    InitImageBg();
}

QXBDelegateInfo QXBBaseDelegate::getRoundDelegateInfo() const { return m_info; }
void QXBBaseDelegate::setEditNameEnable(bool enable) { m_editNameEnable = enable; }

void QXBBaseDelegate::InitImageBg()
{
    // Each strip falls back to a drawn one on its own, so a card file can be combined with a drawn
    // mask and the other way round.
    delete m_bgStrip;
    delete m_coverMaskStrip;
    m_bgStrip = loadStrip(m_info.m_bgImagePath);
    m_coverMaskStrip = loadStrip(m_info.m_coverMaskPath);
    if (!m_bgStrip)
        m_bgStrip = createRoundImage(false);
    if (!m_coverMaskStrip)
        m_coverMaskStrip = createRoundImage(true);
}

QImage* QXBBaseDelegate::createRoundImage(bool cover) const
{
    // The mask strip uses 80 by 80 frames and the second corner radius, the card strip 200 by 60
    // frames and the first.
    const int frameWidth = cover ? kMaskFrameSize : kBgFrameWidth;
    const int frameHeight = cover ? kMaskFrameSize : kBgFrameHeight;
    // The strip is drawn at twice its logical size.
    const double radius = 2.0 * m_info.m_cornerRadius[cover ? 1 : 0];

    auto* strip = new QImage(kStripFrames * frameWidth, frameHeight, QImage::Format_ARGB32);
    QPainter painter(strip);
    const QPainter::CompositionMode mode = painter.compositionMode();
    // A new QImage has undefined pixels; Clear mode makes the fill write full transparency
    // whatever the fill color.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(strip->rect(), Qt::transparent);
    painter.setCompositionMode(mode);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    // Frame order matches rowState: normal, hover, selected; only the selected color comes from
    // the base style instead of the record.
    const QColor colors[kStripFrames] = {m_info.m_normalColor, m_info.m_hoverColor, getSelectedBackgroundColor(),
                                         m_info.m_normalColor};
    for (int i = 0; i < kStripFrames; ++i) {
        const QRectF frame(i * frameWidth, 0, frameWidth, frameHeight);
        QPainterPath path;
        if (cover) {
            // Only the corner pieces outside the rounded box: they hide the cover's corners.
            path.addRect(frame);
            // With odd-even filling, the rounded box added next cuts a hole in this rectangle, so
            // for the mask only the area outside the rounded box is filled.
            path.setFillRule(Qt::OddEvenFill);
        }
        // For the card strip this rounded box is the whole path and is filled solid.
        path.addRoundedRect(frame, radius, radius, Qt::AbsoluteSize);
        painter.fillPath(path, colors[i]);
    }
    painter.end();
    return strip;
}

IBaseChunk* QXBBaseDelegate::rowOf(const QModelIndex& index)
{
    return QBaseDetailsModel::chunkFromIndex(index);
}

QXBBaseChunk* QXBBaseDelegate::mediaRowOf(const QModelIndex& index)
{
    // Null for any row that is not a media row; such rows get no progress or failure overlay.
    return dynamic_cast<QXBBaseChunk*>(rowOf(index));
}

int QXBBaseDelegate::rowState(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Selection wins over hover.
    if (option.state & QStyle::State_Selected)
        return 2;
    // Hover is matched by row number alone, so every column of the hovered row shows the hover
    // frame.
    return index.row() == hoverRow() ? 1 : 0;
}

QImage QXBBaseDelegate::getCurImageBg(const QStyleOptionViewItem& option, const QModelIndex& index, bool cover) const
{
    const QImage* strip = cover ? m_coverMaskStrip : m_bgStrip;
    if (!strip)
        return QImage();
    return QBaseImageDraw::statePicture(*strip, rowState(option, index), kStripFrames);
}

QColor QXBBaseDelegate::getCurTextCol(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Text stays opaque white in every state.
    return QColor(255, 255, 255, 255);
}

void QXBBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRNBaseStyleDelegate::paint(painter, option, index);
    if (index.column() == m_info.m_coverColumn)
        paintCover(painter, option, index);
    else
        paintItemBg(painter, option, index);
    // The cell's buttons lie on the card.
    QRNControlStyleDelegate::drawControl(painter, option, index);
}

QRect QXBBaseDelegate::paintItemBg(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    if (!index.isValid() || !index.model())
        return QRect();
    const QRect cell = option.rect;
    const int state = rowState(option, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    // The whole cell is filled with the cell color first, so the card margins show that color
    // around the card.
    painter->fillRect(cell, m_info.m_cellColor);

    const QImage frame = getCurImageBg(option, index, false);
    // With no strip the plain cell fill is all that is drawn, and the whole cell counts as the
    // card.
    if (frame.isNull()) {
        painter->restore();
        return cell;
    }

    // The state chooses the margins of the bottom line; their bottom value is its thickness and
    // left and right are insets from the card edges.
    const QMargins& line = state == 2 ? m_info.m_selectedLine : state == 1 ? m_info.m_hoverLine : m_info.m_normalLine;
    const int top = cell.top() + m_info.m_bgMargins.top();
    const int bottom = cell.bottom() - m_info.m_bgMargins.bottom();
    // Column 0 takes the left third with the left rounded corners, the last column the right
    // third, any other column the middle third, so the cells of a row join into one card. Example:
    // a 200-pixel frame gives thirds 66 wide at x 0, 66 and 132. Only column 0 and the last column
    // are inset by the card margins; when column 0 is also the last column, the left branch wins.
    const int third = frame.width() / 3;
    int sourceX = third;
    int left = cell.left();
    int right = cell.right();
    int lineLeft = cell.left();
    int lineRight = cell.right();
    if (index.column() == 0) {
        sourceX = 0;
        left = cell.left() + m_info.m_bgMargins.left();
        lineLeft = left + line.left();
    } else if (index.column() == m_info.m_lastColumn) {
        sourceX = 2 * third;
        right = cell.right() - m_info.m_bgMargins.right();
        lineRight = right - line.right();
    }
    QImage part = frame.copy(sourceX, 0, third, frame.height());
    // The copy loses the device pixel ratio, so it is set again to count at half its pixel size.
    part.setDevicePixelRatio(2.0);
    const QRect box = spanning(left, top, right, bottom);
    QBaseImageDraw::drawBtnImageBg(*painter, box, part, true);

    // The line lies inside the card's bottom edge: with bottom at 100 and a thickness of 2 it
    // fills rows 99 and 100.
    if (line.bottom() > 0) {
        const QColor color = state == 2 ? m_info.m_selectedLineColor
                             : state == 1 ? m_info.m_hoverLineColor
                                          : m_info.m_lineColor;
        painter->fillRect(spanning(lineLeft, bottom - line.bottom() + 1, lineRight, bottom), color);
    }
    painter->restore();
    return box;
}

QImage QXBBaseDelegate::coverOfRow(IBaseChunk* row)
{
    if (!row)
        return QImage();
    // The thumbnail text is either empty, a key starting with "0x", or a file path.
    const QString text = QString::fromUtf8(row->getThumbnailImage().c_str());
    if (!text.startsWith(QLatin1String("0x")))
        return text.isEmpty() ? QImage() : QImage(text);
    // An image in memory is only ever reached through the row that owns it or the registry
    // of live images: the text alone never stands for an address.
    const auto* mediaRow = dynamic_cast<QXBBaseChunk*>(row);
    // The row's own cover is only used while the registry still maps it to exactly this text; any
    // other key is resolved by the registry alone.
    if (mediaRow && mediaRow->GetCoverImage() && QViewImageRegistry::keyOf(mediaRow->GetCoverImage()) == text)
        return *mediaRow->GetCoverImage();
    return QViewImageRegistry::image(text);
}

QImage QXBBaseDelegate::coverImage(const QModelIndex& index) const
{
    return coverOfRow(rowOf(index));
}

QRect QXBBaseDelegate::paintCover(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    if (!index.isValid() || !index.model())
        return QRect();
    // The card goes under the cover, and the cover box is the card box shrunk by the cover
    // margins.
    const QRect box = paintItemBg(painter, option, index);
    const QMargins& m = m_info.m_coverMargins;
    const QRect cover = spanning(box.left() + m.left(), box.top() + m.top(), box.right() - m.right(),
                                 box.bottom() - m.bottom());
    IBaseChunk* row = rowOf(index);
    // A cell without a row gets only the card.
    if (!row)
        return cover;

    QImage image = coverImage(index);
    // A row without a usable cover shows the record's default cover file.
    if (image.isNull())
        image = QImage(m_info.m_defaultCoverPath);
    // At ratio 2, hw and hh are the image's logical size, and every source rectangle below is
    // given in them.
    image.setDevicePixelRatio(2.0);
    const int iw = image.width(), ih = image.height();
    const int hw = iw / 2, hh = ih / 2;
    const int W = cover.width(), H = cover.height();
    // Nothing is drawn for an empty image or a box of zero size, which also keeps the divisions
    // below away from zero.
    const bool drawable = iw > 0 && ih > 0 && W > 0 && H > 0;

    painter->save();
    switch (m_info.m_coverMode) {
    // Mode 1 fits the whole image inside the box on black. q is the image's aspect divided by the
    // box's. Example: box 160 by 90 and image 400 by 300 give q = 1.333 × 90 / 160 = 0.75, so
    // width 120 and height 90; centered, the image starts 20 pixels in from the box's left.
    case 1: {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->fillRect(cover, QColor(0, 0, 0, 255));
        painter->restore();
        if (!drawable)
            break;
        const float q = float(iw) / float(ih) * float(H) / float(W);
        int width, height;
        if (W < H) {
            width = W;
            height = int(float(H) / q);
            if (height > H) {
                width = int(float(H) / float(height) * float(W));
                height = H;
            }
        } else {
            width = int(float(W) * q);
            height = H;
            if (width > W) {
                height = int(float(W) / float(width) * float(H));
                width = W;
            }
        }
        const QRect target(W / 2 + cover.left() - width / 2, H / 2 + cover.top() - height / 2, width, height);
        painter->setRenderHint(QPainter::Antialiasing, true);
        QBaseImageDraw::drawImage(*painter, target, QRect(0, 0, hw, hh), image);
        break;
    }
    // Mode 2 fills the box and crops the image's centre. f is the box's aspect divided by the
    // image's. Example: box 160 by 90, image 400 by 300 (hw 200, hh 150) give f = 1.333, so a
    // source 200 by 113 starting 18 from the top.
    case 2: {
        if (!drawable)
            break;
        const float f = float(ih) * (float(W) / float(H)) / float(iw);
        QRect source;
        if (f <= 1.0f) {
            const int width = int(float(hw) * f + 0.5f);
            source = QRect((hw - width) / 2, 0, width, hh);
        } else {
            const int height = int(float(hh) / f + 0.5f);
            source = QRect(0, (hh - height) / 2, hw, height);
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        QBaseImageDraw::drawImage(*painter, cover, source, image);
        break;
    }
    // Any other mode stretches the whole image over the box.
    default:
        if (drawable)
            QBaseImageDraw::drawImage(*painter, cover, QRect(0, 0, hw, hh), image);
        break;
    }
    painter->restore();

    // The overlays go on after the picture and before the mask, so the mask also rounds their
    // corners.
    paintProgress(painter, index, cover);
    paintFailBg(painter, index, cover);

    const QImage mask = getCurImageBg(option, index, true);
    if (!mask.isNull()) {
        painter->save();
        QBaseImageDraw::drawBtnImageBg(*painter, cover, mask, true);
        painter->restore();
    }
    return cover;
}

void QXBBaseDelegate::paintProgress(QPainter* painter, const QModelIndex& index, const QRect& box) const
{
    const QXBBaseChunk* row = mediaRowOf(index);
    if (!row || row->progress() <= 0)
        return;
    // Progress is in thousandths of a percent: in a box 80 high, 25000 fills the bottom 20 rows
    // and shows "25.0%".
    const int p = row->progress();
    painter->save();
    painter->setPen(Qt::NoPen);
    // The mask color covers the whole box, with the progress color rising from the bottom on top
    // of it.
    painter->fillRect(box, m_info.m_progressMaskColor);
    const int h = int(box.height() * p / 100000.0);
    if (h > 0)
        painter->fillRect(spanning(box.left(), box.bottom() + 1 - h, box.right(), box.bottom()), m_info.m_progressColor);
    painter->setPen(m_info.m_progressTextColor);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("%1%").arg(p / 1000.0, 0, 'f', 1));
    painter->restore();
}

void QXBBaseDelegate::paintFailBg(QPainter* painter, const QModelIndex& index, const QRect& box) const
{
    const QXBBaseChunk* row = mediaRowOf(index);
    // Drawn after the progress overlay, so a failed row's fail color lies over its progress.
    if (!row || !row->isFail())
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->fillRect(box, m_info.m_failColor);
    painter->restore();
}

QWidget* QXBBaseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    // No editor opens while renaming is disabled or outside the name column.
    if (!m_editNameEnable || index.column() != m_info.m_nameColumn)
        return nullptr;
    auto* editor = new QRNLineEdit(parent);
    // Characters no file name may hold.
    static const QRegularExpression allowed(QStringLiteral("[^\\\\/:*?\"<>|]*"));
    // The validator rejects any text holding one of those characters; the editor owns it.
    editor->setValidator(new QRegularExpressionValidator(allowed, editor));
    const QVariant font = index.data(Qt::FontRole);
    // The model's font is used when it gives one, otherwise the view's font.
    editor->setFont(font.isValid() ? font.value<QFont>() : option.font);
    return editor;
}

void QXBBaseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    IBaseChunk* row = rowOf(index);
    if (edit && row)
        edit->setText(QString::fromUtf8(row->GetTitle().c_str()));
}

void QXBBaseDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    IBaseChunk* row = rowOf(index);
    if (!edit || !row)
        return;
    row->SetTitle(edit->text().toUtf8().toStdString());
    // Only the hovered row shows the button beside the title, so only then must it follow the new
    // title's width.
    if (index.row() == hoverRow())
        emit adjustStyleBtnPos(index);
}

void QXBBaseDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (!editor || index.column() != m_info.m_nameColumn)
        return;
    IBaseChunk* row = rowOf(index);
    const QString title = row ? QString::fromUtf8(row->GetTitle().c_str()) : QString();
    const QRect cell = option.rect;
    // The editor width is the title width, raised to the minimum width and then capped at the
    // ratio of the cell width. Example: a cell 300 wide with ratio 0.5 caps at 150; with a minimum
    // of 60, a 40-pixel title gets 60 and a 200-pixel title 150. The editor runs from 2 left of
    // the name box to its right edge plus 2 plus that width.
    const int textWidth = QFontMetrics(editor->font()).size(Qt::TextSingleLine, title).width();
    const int limit = int((cell.right() - cell.left() + 1) * m_info.m_nameWidthRatio);
    const int width = std::min(limit, std::max(m_info.m_nameMinWidth, textWidth));
    const QRect& name = m_info.m_nameRect;
    editor->setGeometry(spanning(cell.left() + name.left() - 2, cell.top() + name.top(),
                                 cell.left() + name.right() + 2 + width, cell.top() + name.bottom()));
}

bool QXBBaseDelegate::editorControlEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The row differs from the hovered one here, so the button is moved to this row before the
    // base handles the event.
    if (index.row() != hoverRow()) {
        // The mouse moved onto another row.
        emit adjustStyleBtnPos(index);
        QRNControlStyleDelegate::editorControlEvent(event, model, option, index);
        // The event counts as handled whatever the base returns.
        return true;
    }
    return QRNControlStyleDelegate::editorControlEvent(event, model, option, index);
}
