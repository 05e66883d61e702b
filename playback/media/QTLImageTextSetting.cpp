/*
 * Adds a picture drawn behind standard text. initSettings fills the text through the base class,
 * clears reservedFlag2 on the image record and fills the image from a plain stream. Only the text
 * fill's result is returned. On refresh the text is pushed first. The image record is then given
 * the text's box, angle and scale plus the source resolution, so the effect manager can redraw the
 * picture; the image's own scale is restored before the image is pushed.
 */
#include "playback/media/QTLImageTextSetting.h"

#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QBaseAgileSettings.h"

#include <algorithm>

bool QTLImageTextSetting::initSettings(QBaseMediaInfo& value)
{
    const bool ok = QStdTextSetting::initSettings(value);
    if (QImageWatermarkInfo* image = imageWatermarkInfo(false))
        image->reservedFlag2 = false;
    fillImage(value, MemorySource::PlainStream);
    return ok;
}

bool QTLImageTextSetting::waterMarkInit(void* layer)
{
    return QStdTextSetting::waterMarkInit(layer);
}

// The picture follows the text once an effect manager draws it; without one the text alone
// is pushed.
bool QTLImageTextSetting::waterMarkRefresh(void* layer)
{
    if (!refreshTextWatermarkSet(layer))
        return false;
    QThirdEffectManager* effects = thirdEffectManager();
    QTextWatermarkInfo* text = textWatermarkInfo(false);
    QImageWatermarkInfo* image = imageWatermarkInfo(false);
    if (!effects || !text || !image)
        return true;
    unsigned int width = 0, height = 0;
    getSourceProjectRes(width, height);
    // The project resolution is preferred. If either side is zero, the player's video size is used
    // instead, and a negative size is clamped to 0.
    if (width == 0 || height == 0) {
        width = unsigned(std::max(0, Player_GetVideoWidth(static_cast<CodecPlayer>(layer))));
        height = unsigned(std::max(0, Player_GetVideoHeight(static_cast<CodecPlayer>(layer))));
    }
    // With no size at all the picture is not redrawn and the call fails, even though the text was
    // already pushed.
    if (width == 0 || height == 0)
        return false;
    // The picture behind the text (a shape or a text background) follows the text's box.
    QBaseAgileSettings* agile = getAgileSettingObject();
    // The scale is saved because the picture is drawn at the text's scale while the image record
    // keeps its own.
    const double scaleX = image->scale_x, scaleY = image->scale_y;
    image->xpos = text->xpos;
    image->ypos = text->ypos;
    if (agile) {
        // With an agile setting, the text's position is mapped to screen coordinates for drawing.
        // mapFromScreen below maps the resulting position back into record coordinates.
        const QRectF placed = agile->mapToScreen(text->xpos, text->ypos, text->boxWidth, text->boxHeight);
        image->xpos = placed.x();
        image->ypos = placed.y();
    }
    image->width = text->boxWidth;
    image->height = text->boxHeight;
    image->angle = text->text_angle;
    image->scale_x = text->scale_x;
    image->scale_y = text->scale_y;
    image->sourceWidth = qint32(width);
    image->sourceHeight = qint32(height);
    effects->refreshEffectImageInfo(*image);
    image->scale_x = scaleX;
    image->scale_y = scaleY;
    if (agile) {
        const QRectF record = agile->mapFromScreen(image->xpos, image->ypos, image->width, image->height);
        image->xpos = record.x();
        image->ypos = record.y();
    }
    // image->sourceStream, as it stands after the effect manager's refresh, becomes the layer's
    // source before the image record is pushed.
    PlayerWatermark_SetSourceStream(static_cast<CodecPlayer>(layer), image->sourceStream);
    return refreshImageWatermarkSet(layer);
}
