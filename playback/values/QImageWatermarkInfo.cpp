/*
 * Gives the image layer record its reset table and two colour conversions. The constructor and
 * reset apply the table, keep stream_key across the reset and drop the three codec references.
 * brightnessConvertToOffsety maps a brightness percent to a luma offset with different slopes
 * below and above 100, and colorBalanceOffsets turns the three balance values into chroma offsets
 * with the YCbCr colour weights.
 */
#include "playback/values/QImageWatermarkInfo.h"

#include <algorithm>

using R = QImageWatermarkInfo;

const QVector<QMediaRecordField<R>>& QImageWatermarkInfo::fields()
{
    // Built once on the first call and shared by every record; each row pairs a field with the
    // value reset gives it.
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD_SAVED(R, filePath, 0, nullptr),
        MEDIA_FIELD_SAVED(R, maskFilePath, 0, nullptr),
        MEDIA_FIELD(R, alpha, 255),
        MEDIA_FIELD(R, scale_x, 100),
        MEDIA_FIELD(R, scale_y, 100),
        MEDIA_FIELD(R, mix_mode, 0),
        MEDIA_FIELD(R, bilateral_radius, 0),
        MEDIA_FIELD(R, bilateral_blur, 0),
        MEDIA_FIELD(R, blur_variance, 0),
        MEDIA_FIELD(R, sharpen, 0),
        MEDIA_FIELD(R, brightness, 100),
        MEDIA_FIELD(R, saturation, 100),
        MEDIA_FIELD(R, contrast, 100),
        MEDIA_FIELD(R, hue, 0),
        MEDIA_FIELD(R, offset_y, 0),
        MEDIA_FIELD(R, offset_u, 0),
        MEDIA_FIELD(R, offset_v, 0),
        MEDIA_FIELD(R, loop, false),
        MEDIA_FIELD(R, append, true),
        MEDIA_FIELD(R, mirror, false),
        MEDIA_FIELD(R, vFlip, false),
        MEDIA_FIELD(R, usealign, false),
        MEDIA_FIELD(R, angle, 0),
        MEDIA_FIELD(R, xpos, 0),
        MEDIA_FIELD(R, ypos, 0),
        MEDIA_FIELD(R, width, 0),
        MEDIA_FIELD(R, height, 0),
        MEDIA_FIELD_SAVED(R, refWidth, 0, nullptr),
        MEDIA_FIELD_SAVED(R, refHeight, 0, nullptr),
        MEDIA_FIELD_SAVED(R, frameWidth, 0, nullptr),
        MEDIA_FIELD_SAVED(R, frameHeight, 0, nullptr),
        MEDIA_FIELD_SAVED(R, aspectX, 0, nullptr),
        MEDIA_FIELD_SAVED(R, aspectY, 0, nullptr),
        MEDIA_FIELD_SAVED(R, reservedValue1, 0, nullptr),
        MEDIA_FIELD_SAVED(R, reservedValue2, 1, nullptr),
        MEDIA_FIELD(R, align, 17),
        MEDIA_FIELD(R, margin_h, 0),
        MEDIA_FIELD(R, margin_v, 0),
        MEDIA_FIELD(R, max_width, 0),
        MEDIA_FIELD(R, max_height, 0),
        MEDIA_FIELD(R, mask_max_width, 0),
        MEDIA_FIELD(R, mask_max_height, 0),
        MEDIA_FIELD(R, mask_small, false),
        MEDIA_FIELD(R, crop_float, false),
        MEDIA_FIELD(R, cropf_left, 0),
        MEDIA_FIELD(R, cropf_top, 0),
        MEDIA_FIELD(R, cropf_width, 1),
        MEDIA_FIELD(R, cropf_height, 1),
        MEDIA_FIELD(R, start_time, 0),
        MEDIA_FIELD(R, duration, 0),
        MEDIA_FIELD(R, split_time, 0),
        MEDIA_FIELD(R, split_duration, 0),
        MEDIA_FIELD(R, image_progr_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, image_video_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, mask_progr_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, mask_video_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, stream_key, 0),
        MEDIA_FIELD(R, mosaic, 0),
        MEDIA_FIELD(R, overlayScaleW, 100),
        MEDIA_FIELD(R, overlayScaleH, 100),
        MEDIA_FIELD(R, balance_red, 0),
        MEDIA_FIELD(R, balance_blue, 0),
        MEDIA_FIELD(R, balance_green, 0),
        MEDIA_FIELD(R, param_strength, 100),
        MEDIA_FIELD(R, filterEffName, 0),
        MEDIA_FIELD(R, filterEff_strength, 0),
        MEDIA_FIELD(R, bReverse, false),
        MEDIA_FIELD(R, reverseFilePath, 0),
        MEDIA_FIELD(R, key_enable, false),
        MEDIA_FIELD(R, key_auto, false),
        MEDIA_FIELD(R, key_color, qint32(0xFF00FF00u)),
        MEDIA_FIELD(R, key_threshold, 10),
        MEDIA_FIELD(R, key_alpharange, 20),
        MEDIA_FIELD(R, key_bAlphaChannel, false),
        MEDIA_FIELD(R, bFreezeSign, false),
        MEDIA_FIELD(R, freezeTime, 0),
        MEDIA_FIELD(R, pad_enable, false),
        MEDIA_FIELD(R, pad_color, 0),
        MEDIA_FIELD(R, xAspectratio, 0),
        MEDIA_FIELD(R, yAspectratio, 0),
        MEDIA_FIELD_SAVED(R, sourceWidth, 0, nullptr),
        MEDIA_FIELD_SAVED(R, sourceHeight, 0, nullptr),
        MEDIA_FIELD(R, gestureAngle, 0),
        MEDIA_FIELD_SAVED(R, reservedFlag1, false, nullptr),
        MEDIA_FIELD_SAVED(R, reservedFlag2, true, nullptr),
        MEDIA_FIELD_SAVED(R, reservedFlag3, true, nullptr),
        MEDIA_FIELD_SAVED(R, reservedFlag4, false, nullptr),
    };
    return table;
}

QImageWatermarkInfo::QImageWatermarkInfo()
{
    reset();
}

void QImageWatermarkInfo::reset()
{
    // The table resets stream_key to 0, so it is saved and restored; in a new record it is still
    // the in-class 0.
    const quint32 key = stream_key;
    resetMediaRecord(*this, fields());
    stream_key = key;
    // Clearing drops the references this record held.
    sourceStream.clear();
    sourcePlayer.clear();
    maskStream.clear();
}

qint32 QImageWatermarkInfo::brightnessConvertToOffsety(qint64 brightness)
{
    // Below 100 each percent is 2.55 steps, above it 0.85. Examples: 100 gives 0; 0 or less gives
    // -100 and so -255; 250 gives 150 * 255 / 300 = 127 after integer division; 400 and above
    // clamp to 300 and give 255.
    const qint64 d = std::clamp<qint64>(brightness - 100, -100, 300);
    return qint32(d < 0 ? d * 255 / 100 : d * 255 / 300);
}

void QImageWatermarkInfo::colorBalanceOffsets(int& u, int& v) const
{
    // Each balance is scaled by 2.5 and truncated toward zero: 10 gives 25, -3 gives -7.
    int red = int(balance_red * 2.5);
    const int blue = int(balance_blue * 2.5);
    const int green = int(balance_green * 2.5);
    // A negative green also lowers red by half of itself: green -20 makes red 10 smaller.
    if (green < 0)
        red += green / 2;
    // The Cb and Cr weights of the YCbCr conversion; results are capped above at 255 only.
    // Example: red 0, green 0, blue 40 give blue 100, u = 50 and v = int(-8.13) = -8.
    u = std::min(int(-0.1687 * red - 0.3313 * green + 0.5 * blue), 255);
    v = std::min(int(0.5 * red - 0.4187 * green - 0.0813 * blue), 255);
}
