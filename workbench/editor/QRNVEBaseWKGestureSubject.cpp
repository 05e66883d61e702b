/*
 * Builds editor items from the watermark setting and writes edited items back into it. Each
 * watermark kind is read from a fresh copy of the info that getWatermarkInfo returns. It becomes
 * an item only when it holds text or an image path, and for the two painted kinds only when it is
 * not tiled. The item carries this subject in itemData and its kind in itemType. That tag lets
 * setSelectItem accept the item and lets setWatermarkData pick which part of the info to change;
 * the whole info is then stored again with setWatermarkInfo.
 */
#include "workbench/editor/QRNVEBaseWKGestureSubject.h"

namespace {

// Sets the geometry only; flags, scale and angle keep whatever the item held.
void placeOf(GestureItem &item, double x, double y, double width, double height)
{
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
}

// A text-image or image-data watermark: it turns, keeps its aspect and scales with its size.
void turnableOf(GestureItem &item, double x, double y, double width, double height, double scaleX, double scaleY,
                int angle)
{
    placeOf(item, x, y, width, height);
    item.scaleX = scaleX;
    item.scaleY = scaleY;
    item.angle = angle;
    item.bRotatable = true;
    item.bCornerOnly = true;
    item.bScaleFollowSize = true;
}

} // namespace

QRNVEBaseWKGestureSubject::QRNVEBaseWKGestureSubject(QObject *parent) : QBaseGestureSubject(parent)
{
}

void QRNVEBaseWKGestureSubject::setPlayPreviewWH(int width, int height)
{
    videoWidth = width;
    videoHeight = height;
    emit emitResolutionChange();
}

void QRNVEBaseWKGestureSubject::appendPresent(QList<GestureItem> &items, int type)
{
    // A fresh item for each kind, so no field set for one kind leaks into the next.
    GestureItem item;
    if (getWatermarkItem(item, type))
        items << item;
}

bool QRNVEBaseWKGestureSubject::getPlayTimeItem(QList<GestureItem> &items)
{
    // Appends to the list the caller passed without clearing it, and reports true even when no
    // watermark is present.
    for (int type : {WaterImage, WaterText, WaterTextImage, WaterImageData})
        appendPresent(items, type);
    return true;
}

bool QRNVEBaseWKGestureSubject::getAllItem(QList<GestureItem> &items)
{
    return getPlayTimeItem(items);
}

bool QRNVEBaseWKGestureSubject::getWatermarkItem(GestureItem &item, int type)
{
    const QVEWatermarkInfo info = getWatermarkInfo();
    switch (type) {
    case WaterImage: {
        const QVEImageWatermarkInfo &image = info.m_imageWatermark;
        if (image.m_imagePath.isEmpty())
            return false;
        placeOf(item, image.m_posX, image.m_posY, image.m_width, image.m_height);
        item.bRotatable = false;
        item.bCornerOnly = false;
        item.bScaleFollowSize = false;
        break;
    }
    case WaterText: {
        const QVETextWatermarkInfo &text = info.m_textWatermark;
        if (text.m_text.isEmpty())
            return false;
        placeOf(item, text.m_posX, text.m_posY, text.m_boxWidth, text.m_boxHeight);
        item.scaleX = text.m_scaleX;
        item.scaleY = text.m_scaleY;
        item.bRotatable = false;
        item.bScaleFollowSize = true;
        break;
    }
    case WaterTextImage: {
        const QVETextImgDataWatermarkInfo &painted = info.m_textImageWatermark;
        const QVETextWatermarkInfo &text = painted.m_textInfo;
        if (text.m_text.isEmpty() || painted.m_tiledInfo.m_tiled)
            return false;
        turnableOf(item, text.m_posX, text.m_posY, text.m_boxWidth, text.m_boxHeight, text.m_scaleX, text.m_scaleY,
                   text.m_angle);
        break;
    }
    case WaterImageData: {
        const QVEImageDataWatermarkInfo &painted = info.m_imageDataWatermark;
        const QVEImageWatermarkInfo &image = painted.m_imageInfo;
        if (image.m_imagePath.isEmpty() || painted.m_tiledInfo.m_tiled)
            return false;
        turnableOf(item, image.m_posX, image.m_posY, image.m_width, image.m_height, image.m_scaleX, image.m_scaleY,
                   image.m_angle);
        break;
    }
    default:
        return true;
    }
    // Only the four known kinds reach these lines; setSelectItem refuses any item whose itemData
    // is null.
    item.itemData = this;
    item.itemType = type;
    return true;
}

// This overload is picked by a bool argument: getWatermarkItem(item, true) reads the image
// watermark and false reads the text one, while an int such as 1 selects the other overload.
// itemType is left as the item had it.
bool QRNVEBaseWKGestureSubject::getWatermarkItem(GestureItem &item, bool image)
{
    const QVEWatermarkInfo info = getWatermarkInfo();
    if (image) {
        const QVEImageWatermarkInfo &picture = info.m_imageWatermark;
        if (picture.m_imagePath.isEmpty())
            return false;
        placeOf(item, picture.m_posX, picture.m_posY, picture.m_width, picture.m_height);
        item.bScaleFollowSize = false;
    } else {
        const QVETextWatermarkInfo &text = info.m_textWatermark;
        if (text.m_text.isEmpty())
            return false;
        placeOf(item, text.m_posX, text.m_posY, text.m_boxWidth, text.m_boxHeight);
        item.scaleX = text.m_scaleX;
        item.scaleY = text.m_scaleY;
        item.bScaleFollowSize = true;
    }
    item.bRotatable = false;
    item.bCornerOnly = false;
    item.itemData = this;
    return true;
}

void QRNVEBaseWKGestureSubject::updatedWatermarkInfoUi()
{
    // Read here only to learn which painted watermark is active.
    const QVEWatermarkInfo info = getWatermarkInfo();
    QList<GestureItem> items;
    appendPresent(items, WaterImage);
    appendPresent(items, WaterText);
    // Of the two painted watermarks only the active one is edited on the preview.
    appendPresent(items, info.m_textDataActive ? WaterTextImage : WaterImageData);
    // At most three items go out: the image, the text and the one active painted watermark, each
    // only when present.
    emit emitItemSelectChanged(items);
}

bool QRNVEBaseWKGestureSubject::setSelectItem(GestureItem item)
{
    // Items without itemData are refused, and nothing changes.
    if (!item.itemData)
        return false;
    if (item.itemType == WaterTextImage || item.itemType == WaterImageData) {
        QVEWatermarkInfo info = getWatermarkInfo();
        // Selecting a painted watermark makes it the active one and stores the whole info, so the
        // next updatedWatermarkInfoUi offers it instead of the other.
        info.m_textDataActive = item.itemType == WaterTextImage;
        setWatermarkInfo(info);
    }
    return true;
}

bool QRNVEBaseWKGestureSubject::updateItem(GestureItem item)
{
    // Always reports success, even for an item whose type matches no watermark kind.
    setWatermarkData(item);
    return true;
}

void QRNVEBaseWKGestureSubject::setWatermarkData(GestureItem &item)
{
    // Read-modify-write on a copy: only the fields of the item's kind change, and the info is
    // stored once at the end. For example, a text watermark dragged to x 0.25 writes 0.25 to
    // m_textWatermark.m_posX and leaves every other watermark as it was.
    QVEWatermarkInfo info = getWatermarkInfo();
    // Mirroring with the handles leaves no trace on a watermark: the flips are not written.
    switch (item.itemType) {
    case WaterImage: {
        QVEImageWatermarkInfo &image = info.m_imageWatermark;
        // The plain image watermark stores position and size only; its items are built as not
        // rotatable.
        image.m_posX = item.x;
        image.m_posY = item.y;
        image.m_width = item.width;
        image.m_height = item.height;
        break;
    }
    case WaterText: {
        QVETextWatermarkInfo &text = info.m_textWatermark;
        text.m_posX = item.x;
        text.m_posY = item.y;
        text.m_boxWidth = item.width;
        text.m_boxHeight = item.height;
        text.m_scaleX = item.scaleX;
        text.m_scaleY = item.scaleY;
        break;
    }
    case WaterTextImage: {
        QVETextWatermarkInfo &text = info.m_textImageWatermark.m_textInfo;
        text.m_posX = item.x;
        text.m_posY = item.y;
        text.m_boxWidth = item.width;
        text.m_boxHeight = item.height;
        text.m_scaleX = item.scaleX;
        text.m_scaleY = item.scaleY;
        text.m_angle = item.angle;
        text.m_alignment = -1; // placed freely by its position from now on
        break;
    }
    case WaterImageData: {
        QVEImageWatermarkInfo &image = info.m_imageDataWatermark.m_imageInfo;
        image.m_posX = item.x;
        image.m_posY = item.y;
        image.m_width = item.width;
        image.m_height = item.height;
        image.m_scaleX = item.scaleX;
        image.m_scaleY = item.scaleY;
        image.m_angle = item.angle;
        // As with the text kind, an alignment of -1 leaves the image placed by its position.
        image.m_alignment = -1;
        break;
    }
    default:
        // Unknown kinds return without storing, so the setting is left untouched.
        return;
    }
    setWatermarkInfo(info);
}
