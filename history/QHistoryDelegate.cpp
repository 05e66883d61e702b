/*
 * Paints each history row as a card built from state strips: InitImageBg loads a strip file or
 * generates one with four cells (normal, hovered, selected, normal). The cell is chosen by
 * rowState and cut into three thirds, which form the card's ends and middle across the columns.
 * Cover pictures are decoded into a hash keyed by path and checked against the file's time and
 * size at every paint. paintCover first draws the card through paintItemBg and then draws the
 * picture inside the returned rectangle, insetting it by coverMargins. The cover frame is drawn
 * last, over the picture.
 */
#include "history/QHistoryDelegate.h"

#include "history/QHistoryChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// One image of a 2x strip: the given pixel columns, full height.
QImage slice(const QImage& image, int x, int width)
{
    // QImage::copy clips a rectangle that reaches past the image, so a strip whose width is not a
    // multiple of four loses nothing at the last cell.
    return image.copy(x, 0, width, image.height());
}

// Covers decoded and kept at most; a long scroll past many covers starts the store afresh.
constexpr int kKeptPictures = 256;

// Returns null for an empty, missing or undecodable file, so InitImageBg falls back to a generated
// strip.
QImage* loadStrip(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    auto* image = new QImage(path);
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // Strip files are taken as drawn at twice the logical size, like the generated strips.
    image->setDevicePixelRatio(2.0);
    return image;
}

} // namespace

QHistoryDelegate::QHistoryDelegate(QObject* parent)
    : QRNControlStyleDelegate(parent)
{
}

QHistoryDelegate::~QHistoryDelegate()
{
    delete m_pItemImage;
    delete m_pCoverImage;
}

void QHistoryDelegate::setDelegateInfo(QHistoryDelegateInfo& info)
{
    m_info = info;
    InitImageBg();
}

QHistoryDelegateInfo QHistoryDelegate::getDelegateInfo() const { return m_info; }

void QHistoryDelegate::InitImageBg()
{
    // Both strips are freed before loading, so calling this again after a change of info frees the
    // old images.
    delete m_pItemImage;
    delete m_pCoverImage;
    m_pItemImage = loadStrip(m_info.itemImagePath);
    m_pCoverImage = loadStrip(m_info.coverImagePath);
    if (!m_pItemImage)
        m_pItemImage = createRoundImage(false);
    if (!m_pCoverImage)
        m_pCoverImage = createRoundImage(true);
}

QImage* QHistoryDelegate::createRoundImage(bool cover)
{
    const int cellWidth = cover ? 80 : 200;
    const int cellHeight = cover ? 80 : 60;
    // Doubled because the strip is drawn at 2x while the radii in QHistoryDelegateInfo are logical
    // pixels.
    const int radius = 2 * (cover ? m_info.coverRadius : m_info.itemRadius);
    // Four cells side by side, indexed by rowState: a generated item strip is 800x60 pixels, so
    // each state cell is 200 wide.
    auto* image = new QImage(cellWidth * 4, cellHeight, QImage::Format_ARGB32);
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const QColor colours[4] = {m_info.normalColor, m_info.hoverColor, getSelectedBackgroundColor(),
                               m_info.normalColor};
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(i * cellWidth, 0, cellWidth, cellHeight);
        QPainterPath path;
        // The frame only colours the corners outside the rounding, which rounds the cover.
        if (cover) {
            path.setFillRule(Qt::OddEvenFill);
            path.addRect(cell);
        }
        path.addRoundedRect(cell, radius, radius, Qt::AbsoluteSize);
        painter.fillPath(path, colours[i]);
    }
    painter.end();
    return image;
}

int QHistoryDelegate::rowState(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Selection wins over hover, so a row that is both hovered and selected uses cell 2.
    if (option.state & QStyle::State_Selected)
        return 2;
    return index.row() == hoverRow() ? 1 : 0;
}

QImage QHistoryDelegate::getCurImageBg(const QStyleOptionViewItem& option, const QModelIndex& index, bool cover) const
{
    const QImage* strip = cover ? m_pCoverImage : m_pItemImage;
    if (!strip)
        return QImage();
    // The item cell is 200 wide for a generated strip, so a hovered row (state 1) is cut at x =
    // 200.
    const int width = strip->width() / 4;
    return slice(*strip, rowState(option, index) * width, width);
}

QColor QHistoryDelegate::getCurTextCol(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The colour is opaque white whatever the row state.
    return QColor(255, 255, 255, 255);
}

void QHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A negative row or column, or a missing model, gets only the general painting.
    const bool card = index.row() >= 0 && index.column() >= 0 && index.model();
    // An opaque base hides all the general painting (text laid out and shaped for nothing),
    // and the buttons are drawn again on the card.
    if (!card || m_info.baseColor.alpha() < 255)
        QRNBaseStyleDelegate::paint(painter, option, index);
    if (!card)
        return;
    if (index.column() == m_info.coverColumn)
        paintCover(painter, option, index);
    else
        paintItemBg(painter, option, index);
    // The buttons again, above the card.
    QRNControlStyleDelegate::drawControl(painter, option, index);
}

QRect QHistoryDelegate::paintItemBg(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    const QRect cell = option.rect;
    painter->fillRect(cell, m_info.baseColor);

    const QImage state = getCurImageBg(option, index, false);
    if (state.isNull()) {
        painter->restore();
        return cell;
    }
    const int column = index.column();
    // The state cell is split into thirds: the left end, the middle and the right end. For a
    // 200-wide cell each third is 66 pixels.
    const int third = state.width() / 3;
    QRect bg(QPoint(cell.left(), cell.top() + m_info.itemMargins.top()),
             QPoint(cell.right(), cell.bottom() - m_info.itemMargins.bottom()));
    int sourceX = third;
    // Column 0 takes the left third and the left margin, lastColumn takes the right third and the
    // right margin, and every other column stretches the middle third. The card therefore reads as
    // one piece across the row.
    if (column == 0) {
        bg.setLeft(cell.left() + m_info.itemMargins.left());
        sourceX = 0;
    } else if (column == m_info.lastColumn) {
        bg.setRight(cell.right() - m_info.itemMargins.right());
        sourceX = 2 * third;
    }
    QBaseImageDraw::drawBtnImageBg(*painter, bg, slice(state, sourceX, third), true);

    const int s = rowState(option, index);
    const QMargins& line = s == 2 ? m_info.selectedLineMargins : s == 1 ? m_info.hoverLineMargins : m_info.lineMargins;
    const QColor& lineColour = s == 2 ? m_info.selectedLineColor : s == 1 ? m_info.hoverLineColor : m_info.lineColor;
    // The bottom margin is the line's thickness. For a thickness of 2 and bg.bottom() at 59, the
    // line covers rows 58 and 59, and its ends are inset only in the end columns.
    if (line.bottom() > 0) {
        int left = cell.left();
        int right = cell.right();
        if (column == 0)
            left = bg.left() + line.left();
        else if (column == m_info.lastColumn)
            right = bg.right() - line.right();
        painter->fillRect(QRect(QPoint(left, bg.bottom() - line.bottom() + 1), QPoint(right, bg.bottom())),
                          lineColour);
    }
    painter->restore();
    return bg;
}

QImage QHistoryDelegate::picture(const QString& path) const
{
    // An empty path is no picture; the toolkit would warn about a file without name.
    if (path.isEmpty())
        return QImage();
    const QFileInfo file(path);
    if (!file.isFile()) {
        // A path that is no longer a file drops its decoded image, so a deleted cover is not
        // served from the hash.
        m_pictures.remove(path);
        return QImage();
    }
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    auto known = m_pictures.find(path);
    // An entry is reused only when both the modification time and the size match.
    if (known != m_pictures.end() && known->modified == modified && known->size == size)
        return known->image;
    // Only a new path can empty the hash. At 256 entries a new cover clears all of them and leaves
    // one entry, while an entry that is being re-decoded never clears the hash.
    if (known == m_pictures.end() && m_pictures.size() >= kKeptPictures)
        m_pictures.clear();
    DecodedPicture& decoded = m_pictures[path];
    decoded.modified = modified;
    decoded.size = size;
    decoded.image = QImage(path);
    return decoded.image;
}

QRect QHistoryDelegate::paintCover(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QMargins& m = m_info.coverMargins;
    // The card rectangle returned by paintItemBg, shrunk by coverMargins.
    const QRect rect = paintItemBg(painter, option, index).adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    auto* record = static_cast<QHistoryChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!record)
        return rect;

    // Looked up at every paint, so a cover replaced or deleted on disk shows at the next repaint.
    QImage picture = this->picture(record->Value(QStringLiteral("CoverPath")).toQString());
    if (picture.isNull())
        picture = this->picture(m_info.defaultCoverPath);
    // Pictures are treated as 2x, so lw and lh are the logical sizes that the source rectangles
    // use.
    picture.setDevicePixelRatio(2.0);
    const int pw = picture.width();
    const int ph = picture.height();
    const int lw = pw / 2;
    const int lh = ph / 2;
    const int W = rect.width();
    const int H = rect.height();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_info.coverDrawMode == QHistoryDelegateInfo::CoverFit) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->fillRect(rect, Qt::black);
        painter->restore();
        if (pw > 0 && ph > 0 && W > 0 && H > 0) {
            // Picture aspect divided by cell aspect. For W=100, H=80 and a 400x200 picture, r = 2
            // * 0.8 = 1.6, so dw = 160. Because 160 > 100, dh = trunc(100/160*80) = 50 and dw =
            // 100, which leaves black bands above and below.
            const float r = float(pw) / float(ph) * float(H) / float(W);
            int dw;
            int dh;
            if (W < H) {
                dw = W;
                dh = int(std::trunc(float(H) / r));
                if (dh > H) {
                    dw = int(std::trunc(float(H) / float(dh) * float(W)));
                    dh = H;
                }
            } else {
                dh = H;
                dw = int(std::trunc(float(W) * r));
                if (dw > W) {
                    dh = int(std::trunc(float(W) / float(dw) * float(H)));
                    dw = W;
                }
            }
            // Centres the scaled picture in the black-filled rectangle.
            const QRect target(rect.left() + W / 2 - dw / 2, rect.top() + H / 2 - dh / 2, dw, dh);
            QBaseImageDraw::drawPixmap(*painter, target, QRect(0, 0, lw, lh), QPixmap::fromImage(picture));
        }
    } else if (m_info.coverDrawMode == QHistoryDelegateInfo::CoverCrop) {
        if (pw > 0 && ph > 0 && H > 0) {
            // Above 1 the picture is relatively taller than the cell, so rows are cut off. For a
            // 200x400 picture (lw 100, lh 200) in a 100x80 cell, o = 2 * 1.25 = 2.5 and v =
            // round(200/2.5) = 80, giving the source rectangle (0, 60, 100, 80).
            const float o = float(ph) * (float(W) / float(H)) / float(pw);
            QRect source;
            if (o > 1) {
                const int v = int(std::trunc(float(lh) / o + 0.5f));
                source = QRect(0, (lh - v) / 2, lw, v);
            } else {
                // Otherwise columns are cut off: the kept width is lw scaled by o and rounded,
                // centred horizontally.
                const int v = int(std::trunc(float(lw) * o + 0.5f));
                source = QRect((lw - v) / 2, 0, v, lh);
            }
            QBaseImageDraw::drawPixmap(*painter, rect, source, QPixmap::fromImage(picture));
        }
    } else if (!picture.isNull()) {
        // CoverStretch, and any other mode value, draws the whole picture into the rectangle.
        QBaseImageDraw::drawPixmap(*painter, rect, QRect(0, 0, lw, lh), QPixmap::fromImage(picture));
    }
    painter->restore();

    // The frame colours only the corners outside the rounding, so drawing it after the picture
    // rounds the cover.
    const QImage frame = getCurImageBg(option, index, true);
    if (!frame.isNull())
        QBaseImageDraw::drawBtnImageBg(*painter, rect, frame, true);
    return rect;
}
