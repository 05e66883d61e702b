/*
 * Paints item-view cells from one set of colour, margin, frame and rounding settings kept in a
 * private struct. DrawBackground fills the view colour, the rounding colour and the item's current
 * colour, then calls drawItemRounded, which adds a corner image only when rounding uses frame
 * images. DrawItemFrame draws the selection or hover border, and getDrawImage turns an item's
 * decoration data into an image. The static drawViewImage places that image by one of four fitting
 * modes, taking everything it needs through the ImageDrawInfo that itemImageDrawInfo fills. The
 * virtual per-index hooks for rects, colours and hover let a subclass change one cell's look while
 * the painting order stays the same.
 */
#include "widgets/views/QRNViewDrawDelegate.h"

#include "widgets/views/QViewImageRegistry.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>

// All settings live here, reached through d; the initial values are what a delegate that was never
// configured draws with.
struct QRNViewDrawDelegate::Private
{
    drawPhotoType imageDrawType = PhotoFit;
    QRNDrawViewRoundedInfo roundedInfo;
    QColor selectedBg{135, 135, 135};
    QColor selectedText{255, 255, 255};
    // Left, top, right, bottom in that order; setImageMargins narrows each value to qint16, so
    // only that range is kept.
    qint16 imageMargins[4] = {0, 0, 0, 0};
    QColor viewBg{240, 240, 240};
    QColor imageBg{0, 0, 0};
    // Copied into ImageDrawInfo::drawBgWhenNull, and only read by drawViewImage when the image is
    // null.
    bool imageBgShow = false;
    // Zero means DrawItemFrame draws no selection border, since it needs a width above zero.
    int frameWidth = 0;
    QColor frameColor{0, 0, 255};
    QMargins frameMargins;
    // Zero turns the hover border off in the same way.
    int hoverFrameWidth = 0;
    QColor hoverFrameColor{0, 0, 255};
};

namespace {
// Builds the result from corner points, and right() and bottom() are inclusive: rect (0,0,100,50)
// with margins of 2 on every side goes from (2,2) to (97,47), which is 96 by 46.
QRect shrink(const QRect& r, const QMargins& m)
{
    return QRect(QPoint(r.left() + m.left(), r.top() + m.top()), QPoint(r.right() - m.right(), r.bottom() - m.bottom()));
}
}

// The settings object belongs to this delegate alone; copying is deleted in the class, so d is
// freed exactly once.
QRNViewDrawDelegate::QRNViewDrawDelegate()
    : d(new Private)
{
}

QRNViewDrawDelegate::~QRNViewDrawDelegate()
{
    delete d;
}

void QRNViewDrawDelegate::setViewBgColor(const QColor& color) { d->viewBg = color; }
QColor QRNViewDrawDelegate::getViewBgColor() const { return d->viewBg; }
void QRNViewDrawDelegate::setSelectedBackgroundColor(const QColor& color) { d->selectedBg = color; }
QColor QRNViewDrawDelegate::getSelectedBackgroundColor() const { return d->selectedBg; }
void QRNViewDrawDelegate::setSelectedTextColor(const QColor& color) { d->selectedText = color; }
QColor QRNViewDrawDelegate::getSelectedTextColor() const { return d->selectedText; }
void QRNViewDrawDelegate::setFrameWidth(int width) { d->frameWidth = width; }
int QRNViewDrawDelegate::getFrameWidth() const { return d->frameWidth; }

void QRNViewDrawDelegate::setFrameMargins(int left, int top, int right, int bottom)
{
    d->frameMargins = QMargins(left, top, right, bottom);
}

QMargins QRNViewDrawDelegate::getFrameMargins() const { return d->frameMargins; }
void QRNViewDrawDelegate::setFrameColor(const QColor& color) { d->frameColor = color; }
QColor QRNViewDrawDelegate::getFrameColor() const { return d->frameColor; }
void QRNViewDrawDelegate::setHoverFrameWidth(int width) { d->hoverFrameWidth = width; }
int QRNViewDrawDelegate::getHoverFrameWidth() const { return d->hoverFrameWidth; }
void QRNViewDrawDelegate::setHoverFrameColor(const QColor& color) { d->hoverFrameColor = color; }
QColor QRNViewDrawDelegate::getHoverFrameColor() const { return d->hoverFrameColor; }
void QRNViewDrawDelegate::setImageDrawType(drawPhotoType type) { d->imageDrawType = type; }
QRNViewDrawDelegate::drawPhotoType QRNViewDrawDelegate::getImageDrawType() const { return d->imageDrawType; }
void QRNViewDrawDelegate::setImageBgColor(const QColor& color) { d->imageBg = color; }
QColor QRNViewDrawDelegate::getImageBgColor() const { return d->imageBg; }
void QRNViewDrawDelegate::setImageBgShow(bool show) { d->imageBgShow = show; }
bool QRNViewDrawDelegate::getImageBgIsShow() const { return d->imageBgShow; }
void QRNViewDrawDelegate::setDrawRoundedInfo(QRNDrawViewRoundedInfo info) { d->roundedInfo = info; }
QRNDrawViewRoundedInfo QRNViewDrawDelegate::getDrawRoundedInfo() const { return d->roundedInfo; }

// Values outside the qint16 range do not survive the cast.
void QRNViewDrawDelegate::setImageMargins(int left, int top, int right, int bottom)
{
    d->imageMargins[0] = static_cast<qint16>(left);
    d->imageMargins[1] = static_cast<qint16>(top);
    d->imageMargins[2] = static_cast<qint16>(right);
    d->imageMargins[3] = static_cast<qint16>(bottom);
}

void QRNViewDrawDelegate::setImageMargins(const QMargins& m)
{
    setImageMargins(m.left(), m.top(), m.right(), m.bottom());
}

// Widens the stored 16-bit values back into QMargins in the same left, top, right, bottom order.
QMargins QRNViewDrawDelegate::ImageMargins() const
{
    return QMargins(d->imageMargins[0], d->imageMargins[1], d->imageMargins[2], d->imageMargins[3]);
}

// Example: radius 4 gives a 24x24 image drawn with a corner radius of 8 image pixels, which is
// 12x12 logical pixels once the ratio is set.
QImage QRNViewDrawDelegate::roundedFrameImage(int radius, int penWidth, const QColor& penColor,
                                              const QColor& outsideColor, const QColor& fillColor, bool clearOutside)
{
    QImage frame = QRNDrawViewRoundedInfo::createFrameImage(QRect(0, 0, 6 * radius, 6 * radius), 2 * radius, penWidth,
                                                            penColor, outsideColor, fillColor, clearOutside);
    // Ratio 2 halves the image's logical size, matching the doubled radius passed above.
    frame.setDevicePixelRatio(2);
    return frame;
}

// roundedColor is the item's current background, so frame-image corners are painted in the colour
// of a selected or plain row.
ImageDrawInfo QRNViewDrawDelegate::itemImageDrawInfo(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    const QRNDrawViewRoundedInfo rounded = getDrawRoundedInfo();
    ImageDrawInfo info;
    info.bgColor = getImageBgColorForIndex(index);
    info.drawBgWhenNull = getImageBgIsShow();
    info.roundedColor = currtItemBgColor(option, index);
    info.radius = rounded.imageRadius;
    info.useFrameImage = rounded.imageUseFrameImage;
    info.fgColor = getImageFgColorForIndex(index);
    return info;
}

// An invalid index gives an invalid QColor; otherwise the colour comes from the model's
// BackgroundRole brush.
QColor QRNViewDrawDelegate::itemBgColor(const QModelIndex& index) const
{
    if (!index.isValid())
        return QColor();
    return index.data(Qt::BackgroundRole).value<QBrush>().color();
}

// The selection colour wins only when the item is selected and that colour is not fully
// transparent; setting it transparent lets the model colour show through selected rows.
QColor QRNViewDrawDelegate::currtItemBgColor(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected) {
        const QColor selected = getSelectedBackgroundColor();
        if (selected.alpha() != 0)
            return selected;
    }
    return itemBgColor(index);
}

// The base class never reports hover, so DrawItemFrame draws a hover border only in a subclass
// that overrides this.
bool QRNViewDrawDelegate::isHoverItem(const QModelIndex&) const { return false; }

QRect QRNViewDrawDelegate::itemBgRect(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return option.rect;
}

// The border is drawn inside option.rect, inset by the frame margins.
QRect QRNViewDrawDelegate::itemFrameRect(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return shrink(option.rect, d->frameMargins);
}

// The image area is option.rect inset by the image margins, using the same inclusive-edge
// arithmetic as shrink.
QRect QRNViewDrawDelegate::getImgDrawRect(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return shrink(option.rect, ImageMargins());
}

QColor QRNViewDrawDelegate::getImageBgColorForIndex(const QModelIndex&) const { return getImageBgColor(); }
// Transparent by default, so the overlay fill in drawViewImage changes nothing unless a subclass
// returns a colour.
QColor QRNViewDrawDelegate::getImageFgColorForIndex(const QModelIndex&) const { return QColor(Qt::transparent); }

// Paints the whole item rect in layers: view colour, rounding colour, then the item colour,
// clipped to a rounded rect when rounding is done by clipping.
void QRNViewDrawDelegate::DrawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!painter || !index.isValid())
        return;
    const QRect r = itemBgRect(option, index);
    const QRNDrawViewRoundedInfo& rounded = d->roundedInfo;
    painter->fillRect(r, getViewBgColor());
    // This fill is what stays visible outside the rounded corners once the clipped item colour is
    // painted over it.
    painter->fillRect(r, rounded.color);
    painter->save();
    // Frame-image rounding skips the clip, because drawItemRounded covers the corners with an
    // image instead.
    if (rounded.radius != 0 && !rounded.useFrameImage) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(r), rounded.radius, rounded.radius);
        painter->setClipPath(clip);
    }
    painter->fillRect(r, currtItemBgColor(option, index));
    // The clip is removed before drawItemRounded, so the corner image can paint the full rect.
    painter->restore();
    drawItemRounded(painter, option, index);
}

void QRNViewDrawDelegate::drawItemRounded(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const QRNDrawViewRoundedInfo& rounded = d->roundedInfo;
    // Acts only for frame-image rounding with a non-zero radius; the clipping path in
    // DrawBackground handles the other case.
    if (!painter || !index.isValid() || rounded.radius == 0 || !rounded.useFrameImage)
        return;
    // No pen; the outside is painted in the rounding colour and the inside in the item's current
    // colour, so the whole item is covered again with rounded corners.
    const QImage frame = roundedFrameImage(rounded.radius, 0, QColor(), rounded.color,
                                           currtItemBgColor(option, index), false);
    QBaseImageDraw::drawBtnImageBg(*painter, itemBgRect(option, index), frame, true);
}

void QRNViewDrawDelegate::DrawItemFrame(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!painter || !index.isValid())
        return;
    int width = 0;
    QColor color;
    // Selection takes priority over hover; a selected item with frame width 0 falls through to the
    // hover check.
    if ((option.state & QStyle::State_Selected) && getFrameWidth() > 0) {
        width = getFrameWidth();
        color = getFrameColor();
    } else if (getHoverFrameWidth() > 0 && isHoverItem(index)) {
        width = getHoverFrameWidth();
        color = getHoverFrameColor();
    } else {
        return;
    }
    painter->save();
    const QRect f = itemFrameRect(option, index);
    const int radius = d->roundedInfo.radius;
    if (radius == 0) {
        // Four strips: top, left, right and bottom, each width pixels thick. The right and bottom
        // strips start at right()-width+1 and bottom()-width+1 because those edges are inclusive:
        // with left 0, width 100 and a border of 3, the right strip covers x 97 to 99.
        painter->fillRect(QRect(f.left(), f.top(), f.width(), width), color);
        painter->fillRect(QRect(f.left(), f.top(), width, f.height()), color);
        painter->fillRect(QRect(f.right() - width + 1, f.top(), width, f.height()), color);
        painter->fillRect(QRect(f.left(), f.bottom() - width + 1, f.width(), width), color);
    } else {
        // The outer half of the pen is cleared with the corners, leaving w pixels inside.
        const QImage frame = roundedFrameImage(radius, 4 * width, color, QColor(65, 64, 63), Qt::transparent, true);
        // Example: border width 2 gives a pen of 8 image pixels, which is 4 logical pixels at
        // ratio 2, and 2 of them remain inside.
        QBaseImageDraw::drawBtnImageBg(*painter, f, frame, true);
    }
    painter->restore();
}

// Tries the decoration data in order: a QImage, a QPixmap, then text read as an image key or a
// file path.
QImage QRNViewDrawDelegate::getDrawImage(const QModelIndex& index) const
{
    if (!index.isValid())
        return QImage();
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.userType() == QMetaType::QImage)
        return decoration.value<QImage>();
    // A pixmap is converted to a QImage, so callers always receive an image.
    if (decoration.userType() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    // Any other type is read as text; empty text means no image.
    const QString text = decoration.toString();
    if (text.isEmpty())
        return QImage();
    if (text.startsWith(QLatin1String("0x"))) {
        bool ok = false;
        // The digits after the prefix are read as hexadecimal. The key is rebuilt from the number,
        // so "0x00AB" looks up "0xab".
        const qulonglong address = text.midRef(2).toULongLong(&ok, 16);
        // Text that fails to parse, or parses to zero, falls through and is loaded as a file path.
        if (ok && address != 0) {
            // Only a registered key names an image in memory; anything else gives no image.
            return QViewImageRegistry::image(QStringLiteral("0x") + QString::number(address, 16));
        }
    }
    // QImage returns a null image when the path cannot be read.
    return QImage(text);
}

// Layers are clip, background, image, foreground overlay and frame-image corners. A null painter,
// image or info draws nothing.
void QRNViewDrawDelegate::drawViewImage(QPainter* painter, QImage* image, QRect rect, drawPhotoType type,
                                        ImageDrawInfo* info)
{
    if (!painter || !image || !info)
        return;
    painter->save();
    // Rounding by clipping applies to everything drawn below until restore.
    if (info->radius != 0 && !info->useFrameImage) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect), info->radius, info->radius);
        painter->setClipPath(clip);
    }
    if (image->isNull()) {
        // A null image without drawBgWhenNull returns before the overlay and the corners, leaving
        // the cell untouched.
        if (!info->drawBgWhenNull) {
            painter->restore();
            return;
        }
        painter->fillRect(rect, info->bgColor);
    } else {
        // This changes the caller's image: its ratio becomes 2, so each fitting mode below treats
        // the pixel size as twice the logical size.
        image->setDevicePixelRatio(2);
        painter->fillRect(rect, info->bgColor);
        const int w = image->width(), h = image->height();
        const int W = rect.width(), H = rect.height();
        switch (type) {
        // Draws at half the pixel size from the rect's top-left: a 200x100 image covers 100x50
        // logical pixels whatever the rect size.
        case PhotoOriginal:
            QBaseImageDraw::drawImage(*painter, QRect(rect.left(), rect.top(), w / 2, h / 2), QRect(0, 0, w / 2, h / 2),
                                      *image);
            break;
        // Fills the rect exactly and ignores the aspect ratio.
        case PhotoStretch:
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(QRectF(rect), *image, QRectF(0, 0, w, h));
            break;
        // Scales to fit inside the rect keeping the aspect ratio, then centres it: a 400x200 image
        // in a 100x100 rect becomes 100x50 placed 25 pixels down.
        case PhotoFit: {
            const QSize fit = QSize(w, h).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRect target(rect.left() + (W - fit.width()) / 2, rect.top() + (H - fit.height()) / 2, fit.width(),
                               fit.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(QRectF(target), *image, QRectF(0, 0, w, h));
            break;
        }
        // Fills the rect keeping the aspect ratio by cutting a centred window of the rect's shape
        // out of the image, measured in the halved size iw by ih.
        case PhotoCrop: {
            const int iw = w / 2, ih = h / 2;
            QRect source;
            // An empty rect draws nothing, which also keeps the divisions below from dividing by
            // zero.
            if (W > 0 && H > 0) {
                // Compares ih/iw with H/W by cross-multiplying in 64 bits. Example: a 400x200
                // image gives iw 200 and ih 100; in a 50x50 rect, 5000 <= 10000, so cw is 100 and
                // the source is (50,0,100,100).
                if (qint64(ih) * W <= qint64(iw) * H) {
                    const int cw = int(qint64(ih) * W / H);
                    source = QRect((iw - cw) / 2, 0, cw, ih);
                } else {
                    // The image is taller than the rect's shape: keep the full width and cut ch
                    // rows from the middle.
                    const int ch = int(qint64(iw) * H / W);
                    source = QRect(0, (ih - ch) / 2, iw, ch);
                }
                QBaseImageDraw::drawImage(*painter, rect, source, *image);
            }
            break;
        }
        }
    }
    // The overlay covers the image and background but sits below the corner image.
    painter->fillRect(rect, info->fgColor);
    if (info->radius != 0 && info->useFrameImage) {
        // A transparent fill lets the image show through, while the outside is painted in the
        // item's colour to hide the image's corners.
        const QImage frame = roundedFrameImage(info->radius, 0, QColor(), info->roundedColor, Qt::transparent, false);
        QBaseImageDraw::drawBtnImageBg(*painter, rect, frame, true);
    }
    painter->restore();
}
