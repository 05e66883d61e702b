/*
 * Handles picture and video overlays. addMedia creates image watermark records, and
 * refreshMediaConfig writes one record into the watermark item last selected in the codec
 * library's output parameters. The item's source, placement, mask and image adjustments all come
 * from the record.
 */
#include "media/convert/QImageSubMediaManager.h"

#include "media/codec/QCodecRef.h"

using RN_MEDIA_COM::QImageWatermarkSettings;
using RN_MEDIA_COM::QSubMediaSetting;

QImageSubMediaManager::QImageSubMediaManager() = default;

QImageSubMediaManager::~QImageSubMediaManager() = default;

QSubMediaSetting* QImageSubMediaManager::addMedia()
{
    auto* setting = new QImageWatermarkSettings;
    addSubMedia(setting);
    return setting;
}

QImageWatermarkSettings* QImageSubMediaManager::imageWatermark(int index)
{
    // Assumes the record at that index is an image watermark record, as addMedia creates.
    return static_cast<QImageWatermarkSettings*>(findMedia(index));
}

void QImageSubMediaManager::refreshMediaConfig(void* param, QSubMediaSetting* setting)
{
    // A missing output or record leaves the item untouched.
    if (!param || !setting)
        return;
    auto* p = static_cast<CodecOutputParams>(param);
    const auto& s = static_cast<const QImageWatermarkSettings&>(*setting);

    // The source is chosen in order: a player, then an open stream, then a file opened from the
    // path; with none of these the item gets no source.
    if (s.m_sourcePlayer) {
        ParamWatermark_SetSourcePlayer(p, s.m_sourcePlayer);
    } else if (s.m_sourceStream) {
        ParamWatermark_SetSourceStream(p, s.m_sourceStream);
    } else if (!s.m_sourcePath.isEmpty()) {
        // The output item keeps its own reference; ours lives for this call only.
        if (const QCodecStreamRef stream = QCodecStreamRef::adopted(Stream_OpenFile(s.m_sourcePath.toUtf8().constData(), 0)))
            ParamWatermark_SetSourceStream(p, stream);
    }

    ParamWatermark_SetAlpha(p, s.m_alpha);
    // Scales are kept as doubles but passed truncated, e.g. 150.7 becomes 150.
    ParamWatermark_SetScale(p, int(s.m_scaleX), int(s.m_scaleY));
    ParamWatermark_SetMixMode(p, s.m_mixMode);
    ParamWatermark_SetBilateral(p, s.m_bilateralRadius, s.m_bilateralBlur);
    ParamWatermark_SetBlurVariance(p, s.m_blurVariance);
    ParamWatermark_SetSharpen(p, s.m_sharpen);
    ParamWatermark_SetValue01(p, s.m_value01);
    ParamWatermark_SetSaturation(p, s.m_saturation);
    ParamWatermark_SetContrast(p, s.m_contrast);
    ParamWatermark_SetHue(p, s.m_hue);
    ParamWatermark_SetBrightness(p, s.m_brightness);
    ParamWatermark_SetColorBalance(p, s.m_balance1, s.m_balance2);
    ParamWatermark_SetLoop(p, s.m_loop);
    ParamWatermark_SetAppend(p, s.m_append);
    ParamWatermark_SetMirror(p, s.m_mirror);
    // A vertical flip is applied as half a turn more, e.g. angle 270 with m_VFlip gives (270 +
    // 180) % 360 = 90.
    ParamWatermark_SetAngle(p, s.m_VFlip ? (s.m_angle + 180) % 360 : s.m_angle);

    // Alignment with margins replaces the absolute position; only one of the two is sent.
    if (s.m_useAlign) {
        ParamWatermark_SetAlign(p, s.m_align);
        ParamWatermark_SetMarginH(p, s.m_marginH);
        ParamWatermark_SetMarginV(p, s.m_marginV);
    } else {
        ParamWatermark_SetPosition(p, s.m_posX, s.m_posY);
    }

    ParamWatermark_SetSize(p, s.m_sizeW, s.m_sizeH);
    ParamWatermark_SetMaxSize(p, s.m_maxWidth, s.m_maxHeight);
    ParamWatermark_SetMaxSize(p, s.m_maxWidth, s.m_maxHeight);
    ParamWatermark_SetMaskMaxSize(p, s.m_maskMaxWidth, s.m_maskMaxHeight);
    ParamWatermark_SetMaskSmall(p, s.m_maskSmall);
    ParamWatermark_SetCropRect(p, s.m_cropRect.left, s.m_cropRect.top, s.m_cropRect.width,
                               s.m_cropRect.height);

    // An open mask stream wins over the mask path.
    if (s.m_maskStream)
        ParamWatermark_SetMaskStream(p, s.m_maskStream);
    else if (!s.m_maskPath.isEmpty())
        ParamWatermark_SetMaskFile(p, s.m_maskPath.toUtf8().constData());
}
