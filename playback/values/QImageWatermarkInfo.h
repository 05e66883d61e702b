#pragma once

#include "media/codec/QCodecRef.h"
#include "playback/values/QMediaRecordField.h"

#include <QString>

// The record of a block's image (or video) layer. The three codec references are counted:
// a copy holds its own, destruction releases them.
class QImageWatermarkInfo
{
public:
    QImageWatermarkInfo();

    // Every field back to its reset value and no references; stream_key is kept.
    void reset();
    // The luma offset the push sends for a brightness percent: -255 at 0, 0 at 100, 255 from 400.
    static qint32 brightnessConvertToOffsety(qint64 brightness);
    // The chroma offsets of the red, green and blue balance, each at most 255.
    void colorBalanceOffsets(int& u, int& v) const;
    // The colour-key mode a layer gets: 0 off; with an alpha channel 3 (auto) or 4; else 1 or 2.
    int colorKeyMode() const
    {
        if (!key_enable)
            return 0;
        return key_bAlphaChannel ? (key_auto ? 3 : 4) : (key_auto ? 1 : 2);
    }
    static const QVector<QMediaRecordField<QImageWatermarkInfo>>& fields();

    QString filePath;
    QString maskFilePath;
    quint32 alpha;
    double scale_x, scale_y;
    quint32 mix_mode;
    double bilateral_radius, bilateral_blur, blur_variance, sharpen;
    quint32 brightness, saturation, contrast;
    double hue;
    qint32 offset_y, offset_u, offset_v;
    bool loop, append, mirror, vFlip, usealign;
    qint32 angle;
    double xpos, ypos, width, height;
    double refWidth, refHeight;
    double frameWidth, frameHeight;
    double aspectX, aspectY;
    qint32 reservedValue1, reservedValue2;
    qint32 align;
    double margin_h, margin_v;
    quint32 max_width, max_height, mask_max_width, mask_max_height;
    bool mask_small, crop_float;
    double cropf_left, cropf_top, cropf_width, cropf_height;
    quint64 start_time, duration, split_time, split_duration;
    QCodecStreamRef sourceStream;
    QCodecObjectRef sourcePlayer;
    QCodecStreamRef maskStream;
    quint32 image_progr_index, image_video_index, mask_progr_index, mask_video_index;
    quint32 stream_key = 0;
    double mosaic;
    quint32 overlayScaleW, overlayScaleH;
    qint32 balance_red, balance_blue, balance_green;
    double param_strength;
    QString filterEffName;
    double filterEff_strength;
    bool bReverse;
    QString reverseFilePath;
    bool key_enable, key_auto;
    qint32 key_color;
    qint32 key_threshold, key_alpharange;
    bool key_bAlphaChannel, bFreezeSign;
    quint64 freezeTime;
    bool pad_enable;
    quint32 pad_color;
    quint32 xAspectratio, yAspectratio;
    qint32 sourceWidth, sourceHeight;
    qint32 gestureAngle;
    bool reservedFlag1, reservedFlag2, reservedFlag3, reservedFlag4;
};
