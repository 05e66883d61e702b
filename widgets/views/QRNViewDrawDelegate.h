#pragma once

#include "widgets/views/ImageDrawInfo.h"
#include "widgets/views/QRNDrawViewRoundedInfo.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRect>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// The drawing mix-in of every item delegate: item look, backgrounds, rounded corners, frames
// and image fitting.
class QRNViewDrawDelegate
{
public:
    enum drawPhotoType { PhotoOriginal = 0, PhotoStretch = 1, PhotoFit = 2, PhotoCrop = 3 };

    QRNViewDrawDelegate();
    QRNViewDrawDelegate(const QRNViewDrawDelegate&) = delete;
    QRNViewDrawDelegate& operator=(const QRNViewDrawDelegate&) = delete;
    virtual ~QRNViewDrawDelegate();

    virtual void setViewBgColor(const QColor& color);
    virtual QColor getViewBgColor() const;
    virtual void setSelectedBackgroundColor(const QColor& color);
    virtual QColor getSelectedBackgroundColor() const;
    virtual void setSelectedTextColor(const QColor& color);
    virtual QColor getSelectedTextColor() const;
    virtual void setFrameWidth(int width);
    virtual int getFrameWidth() const;
    virtual void setFrameMargins(int left, int top, int right, int bottom);
    virtual QMargins getFrameMargins() const;
    virtual void setFrameColor(const QColor& color);
    virtual QColor getFrameColor() const;
    virtual void setHoverFrameWidth(int width);
    virtual int getHoverFrameWidth() const;
    virtual void setHoverFrameColor(const QColor& color);
    virtual QColor getHoverFrameColor() const;
    virtual void setImageDrawType(drawPhotoType type);
    virtual drawPhotoType getImageDrawType() const;
    virtual void setImageBgColor(const QColor& color);
    virtual QColor getImageBgColor() const;
    virtual void setImageBgShow(bool show);
    virtual bool getImageBgIsShow() const;
    virtual void setDrawRoundedInfo(QRNDrawViewRoundedInfo info);
    virtual QRNDrawViewRoundedInfo getDrawRoundedInfo() const;
    virtual void DrawBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawItemRounded(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void DrawItemFrame(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The item's image: a typed image or pixmap in the decoration role, a registered image key,
    // or an image file path.
    virtual QImage getDrawImage(const QModelIndex& index) const;
    virtual QRect getImgDrawRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QColor getImageBgColorForIndex(const QModelIndex& index) const;
    virtual QColor getImageFgColorForIndex(const QModelIndex& index) const;
    virtual QColor currtItemBgColor(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QColor itemBgColor(const QModelIndex& index) const;
    virtual bool isHoverItem(const QModelIndex& index) const;
    virtual QRect itemBgRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QRect itemFrameRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void setImageMargins(int left, int top, int right, int bottom);
    void setImageMargins(const QMargins& margins);
    QMargins ImageMargins() const;

    static void drawViewImage(QPainter* painter, QImage* image, QRect rect, drawPhotoType type, ImageDrawInfo* info);

protected:
    // How an item's image is drawn: the image colours, the item's current colour round its
    // corners and the rounding of the item images.
    ImageDrawInfo itemImageDrawInfo(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The frame image for corner radius r: 6r x 6r pixels at ratio 2, so its corners are r x r
    // logical pixels when drawn as a nine-part image.
    static QImage roundedFrameImage(int radius, int penWidth, const QColor& penColor, const QColor& outsideColor,
                                    const QColor& fillColor, bool clearOutside);

private:
    struct Private;
    Private* d;
};
