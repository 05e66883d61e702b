/*
 * Defines the text layer record's field table, its reset and the anchor shift for aligned boxes.
 * The constructor resets through the table, so each member listed starts at its listed value. Box
 * size, block timing, project size and frame rate, among others, are listed with a null saved
 * name, so they are reset but not saved. alignedAnchor moves a point by half of boxWidth along the
 * direction drawingAngle() gives.
 */
#include "playback/values/QTextWatermarkInfo.h"

#include <cmath>

using R = QTextWatermarkInfo;

// Shared by every record and absent from the table, so reset() never changes these; the font file
// starts empty and s_bHaveDefFont starts true.
QString QTextWatermarkInfo::s_defaultFontFile = QString();
bool QTextWatermarkInfo::s_bHaveDefFont = true;

const QVector<QMediaRecordField<R>>& QTextWatermarkInfo::fields()
{
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD(R, text, 0),
        MEDIA_FIELD(R, alpha, 255),
        MEDIA_FIELD(R, scale_x, 100),
        MEDIA_FIELD(R, scale_y, 100),
        MEDIA_FIELD(R, xpos, 0),
        MEDIA_FIELD(R, ypos, 0),
        MEDIA_FIELD(R, topmost, true),
        MEDIA_FIELD(R, asstype, 34),
        MEDIA_FIELD(R, usealign, false),
        MEDIA_FIELD(R, font_name, 0),
        MEDIA_FIELD(R, font_file, 0),
        MEDIA_FIELD(R, text_size, 18),
        MEDIA_FIELD(R, text_bold, false),
        MEDIA_FIELD(R, text_italic, false),
        MEDIA_FIELD(R, text_underline, false),
        MEDIA_FIELD(R, text_strikeout, false),
        MEDIA_FIELD(R, text_angle, 0),
        MEDIA_FIELD(R, text_align, 17),
        MEDIA_FIELD(R, text_color, qint32(0xFFFFFFFFu)),
        MEDIA_FIELD(R, outline_color, qint32(0xFF000000u)),
        MEDIA_FIELD(R, outline_blur, 0),
        MEDIA_FIELD(R, outline_size, 0),
        MEDIA_FIELD(R, shadow_color, qint32(0x80000000u)),
        MEDIA_FIELD(R, shadow_angle, 45),
        MEDIA_FIELD(R, shadow_offset, 0),
        MEDIA_FIELD(R, shadow_blur, 0),
        MEDIA_FIELD(R, spacing_h, 0),
        MEDIA_FIELD(R, spacing_v, 0),
        MEDIA_FIELD(R, margin_h, 0),
        MEDIA_FIELD(R, margin_v, 0),
        MEDIA_FIELD_SAVED(R, sizeDirty, false, nullptr),
        MEDIA_FIELD_SAVED(R, boxWidth, 0, nullptr),
        MEDIA_FIELD_SAVED(R, boxHeight, 0, nullptr),
        MEDIA_FIELD(R, scale_wh, 100),
        MEDIA_FIELD_SAVED(R, displayOffset, 0, nullptr),
        MEDIA_FIELD_SAVED(R, blockStart, 0, nullptr),
        MEDIA_FIELD_SAVED(R, blockLength, 0, nullptr),
        MEDIA_FIELD_SAVED(R, adoptCombinedScale, false, nullptr),
        MEDIA_FIELD_SAVED(R, projectWidth, 0, nullptr),
        MEDIA_FIELD_SAVED(R, projectHeight, 0, nullptr),
        MEDIA_FIELD_SAVED(R, frameRateNum, 25, nullptr),
        MEDIA_FIELD_SAVED(R, frameRateDen, 1, nullptr),
    };
    return table;
}

QTextWatermarkInfo::QTextWatermarkInfo()
{
    reset();
}

void QTextWatermarkInfo::reset()
{
    resetMediaRecord(*this, fields());
}

void QTextWatermarkInfo::alignedAnchor(double projectWidth, double projectHeight, double& x, double& y) const
{
    // Degrees to radians: text_angle 0 gives drawingAngle 360, so t is about 2π, cos about 1 and
    // sin about 0.
    const double t = drawingAngle() * 3.141592654 / 180.0;
    const double w = boxWidth;
    // Scales the vertical shift by width over height of the project. With projectHeight 0 or less
    // it is 0, and y is left as given.
    const double wy = projectHeight > 0 ? boxWidth * projectWidth / projectHeight : 0;
    // Type 36 moves the anchor forward by half the box and 35 moves it back; any other type leaves
    // x and y unchanged. Example: boxWidth 200, text_angle 0 and type 36 add 100 to x and about 0
    // to y.
    if (asstype == 36) {
        x += 0.5 * w * std::cos(t);
        y -= 0.5 * wy * std::sin(t);
    } else if (asstype == 35) {
        x -= 0.5 * w * std::cos(t);
        y += 0.5 * wy * std::sin(t);
    }
}
