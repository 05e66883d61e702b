/*
 * Sends a tool layer's region effect through one of two setter tables, so the same steps drive a
 * player layer or an output item. A scale other than 100 sends only the magnifier. Otherwise the
 * settings' effect type picks the branch: 8 sends strength-scaled colour, 10 colour balance, 9 a
 * plug-in filter, and any other type the full colour, mosaic, blur and sharpen set, each after
 * selecting an area number and cropping it.
 */
#include "playback/media/QAreaEffectPush.h"

#include "media/setting/RNVFPluginManager.h"
#include "playback/effects/QBaseAgileSettings.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/values/QImageWatermarkInfo.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

// Entries bind to the Calls fields by position, so this order must match the struct's field order.
const QAreaEffectPush::Calls<CodecPlayer> QAreaEffectPush::player = {
    PlayerEffect_SetMode,          PlayerEffect_SelectArea,       PlayerWatermark_SetCropRect,
    PlayerWatermark_SetSaturation, PlayerWatermark_SetContrast,   PlayerWatermark_SetHue,
    PlayerWatermark_SetBrightness, PlayerWatermark_SetColorBalance, PlayerWatermark_SetBlurVariance,
    PlayerWatermark_SetSharpen,    PlayerEffect_SetMosaic,        PlayerEffect_SetOverlayOffset,
    PlayerEffect_SetOverlayScale,  PlayerEffect_InstallFilter,
};

// An output item switches to its effect area where a player layer switches to effect mode.
const QAreaEffectPush::Calls<CodecOutputParams> QAreaEffectPush::output = {
    ParamWatermark_SetEnable,     ParamEffect_SelectArea,       ParamWatermark_SetCropRect,
    ParamWatermark_SetSaturation, ParamWatermark_SetContrast,   ParamWatermark_SetHue,
    ParamWatermark_SetBrightness, ParamWatermark_SetColorBalance, ParamWatermark_SetBlurVariance,
    ParamWatermark_SetSharpen,    ParamEffect_SetMosaic,        ParamEffect_SetOverlayOffset,
    ParamEffect_SetOverlayScale,  ParamEffect_InstallFilter,
};

namespace {

// One axis of the magnifier: the source span [first, last] under a rectangle at `at` of
// length `length` scaled by `scale` percent, and the anchor the span keeps in place.
void sourceSpan(double at, double length, double scale, double& first, double& last, double& anchor)
{
    // With at 0.2, length 0.4 and scale 200: source 0.2, centred 0.3, a 0.3, visible 0.2 and e
    // 0.5, so the span is [0.3, 0.5] around anchor 0.4, the rectangle's centre. cut and over are
    // the parts past 0 and 1, and a zero length gives no visible span.
    const double cut = at < 0 ? -at : 0;
    const double over = at + length > 1 ? at + length - 1 : 0;
    const double source = length * 100 / scale;
    const double centred = (length - source) / 2 + at;
    const double a = cut * 100 / scale + centred;
    const double visible = length != 0 ? (length - cut - over) / length * source : 0;
    const double e = a + visible;
    // A span past both edges takes the whole axis; a span past one edge is pinned to that edge,
    // with the anchor there.
    if (a < 0 && e > 1) {
        first = 0, last = 1, anchor = 0.5;
    } else if (a < 0) {
        first = 0, last = visible, anchor = 0;
    } else if (e > 1) {
        first = 1 - visible, last = 1, anchor = 1;
    } else {
        first = a, last = e, anchor = source / 2 + centred;
    }
}

template <class Target>
void magnify(const QAreaEffectPush::Calls<Target>& c, Target p, const QImageWatermarkInfo& r, double x, double y,
             double w, double h, bool outside)
{
    // An off-screen magnifier only resets offset and scale to identity; no area or crop is sent.
    if (outside) {
        c.overlayOffset(p, 0, 0);
        c.overlayScale(p, 100, 100);
        return;
    }
    const double sw = r.overlayScaleW;
    const double sh = r.overlayScaleH;
    double e = 0, g = 0, f = 0, i = 0, j = 0, k = 0;
    sourceSpan(x, w, sw, e, g, f);
    sourceSpan(y, h, sh, i, j, k);
    c.selectArea(p, 3);
    c.cropRect(p, e, i, g - e, j - i);
    // The offset moves the span's midpoint relative to its anchor; in the centred example both are
    // 0.4, so it is 0.
    c.overlayOffset(p, (sw - 100) * ((g - e) / 2 + e - f) / 100, (sh - 100) * ((j - i) / 2 + i - k) / 100);
    c.overlayScale(p, int(r.overlayScaleW), int(r.overlayScaleH));
}

} // namespace

template <class Target>
void QAreaEffectPush::push(const Calls<Target>& c, Target p, const QImageWatermarkInfo& r,
                           QBaseMediaSettings& settings, void*& filterBuffer)
{
    double x = r.xpos;
    double y = r.ypos;
    // Only the position is mapped to the screen; width and height stay the record's.
    if (QBaseAgileSettings* agile = settings.getAgileSettingObject()) {
        const QRectF placed = agile->mapToScreen(r.xpos, r.ypos, r.width, r.height);
        x = placed.x();
        y = placed.y();
    }
    double w = r.width;
    double h = r.height;
    c.effectMode(p, 1);
    // A rectangle starting exactly at 1 still counts as inside; it is outside only when it lies
    // wholly past an edge.
    const bool outside = y > 1 || x > 1 || x + w < 0 || y + h < 0;
    // A scale other than 100 on either axis skips every colour and filter setting.
    if (r.overlayScaleW != 100 || r.overlayScaleH != 100) {
        magnify(c, p, r, x, y, w, h, outside);
        return;
    }
    // For an off-screen rectangle these are zeroed and the rectangle stays unclamped; the type
    // branches below still run.
    if (outside) {
        c.mosaic(p, 0);
        c.brightness(p, 0);
        c.colorBalance(p, 0, 0);
        c.blurVariance(p, 0);
        c.sharpen(p, 0);
    } else {
        // Clamps to [0,1]: x -0.1 with width 0.3 becomes x 0, width 0.2; x 0.9 with width 0.3
        // keeps x, with width 0.1.
        const double cx = std::max(0.0, x);
        const double cy = std::max(0.0, y);
        const double cw = x + w > 1 ? 1 - cx : x < 0 ? x + w : w;
        const double ch = y + h > 1 ? 1 - cy : y < 0 ? y + h : h;
        x = cx, y = cy, w = cw, h = ch;
    }
    // Captures by reference, so each crop uses the rectangle as clamped above.
    const auto crop = [&] { c.cropRect(p, x, y, w, h); };
    const int type = settings.areaEffectType();

    int u = r.offset_u;
    int v = r.offset_v;
    // Only types 7 and 10 let the record rework the u and v offsets.
    if (type == 10 || type == 7)
        r.colorBalanceOffsets(u, v);
    // A brightness of 100 uses the record's own luma offset; any other value is converted.
    const int luma = r.brightness == 100 ? r.offset_y : QImageWatermarkInfo::brightnessConvertToOffsety(r.brightness);

    if (type == 8) {
        // Strength is rounded to a whole percent. Saturation 160 at strength 50 gives 30 above
        // neutral, so 130 is sent, and no result goes below 0.
        const int s = int(r.param_strength + 0.5);
        c.selectArea(p, 3);
        crop();
        c.saturation(p, std::max(s * (int(r.saturation) - 100) / 100, -100) + 100);
        c.contrast(p, std::max(s * (int(r.contrast) - 100) / 100, -100) + 100);
        c.hue(p, int(s * r.hue / 100));
        c.brightness(p, luma * s / 100);
        c.selectArea(p, 3);
        crop();
        c.brightness(p, luma * s / 100);
        c.colorBalance(p, r.offset_u * s / 100, r.offset_v * s / 100);
        return;
    }
    if (type == 10) {
        c.selectArea(p, 3);
        crop();
        c.colorBalance(p, u, v);
        return;
    }
    if (type == 9) {
        RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
        const QByteArray name = r.filterEffName.toUtf8();
        void* buffer = filterBuffer;
        int size = 0;
        // The previous buffer is offered for reuse; when the plug-in returns another one, the old
        // one is released and the new one is kept for the next push.
        plugins->GetParamBuffer(name.constData(), int(r.filterEff_strength), &buffer, &size);
        if (buffer != filterBuffer) {
            if (filterBuffer)
                plugins->ReleaseParamBuffer(filterBuffer);
            filterBuffer = buffer;
        }
        // Without a buffer nothing is sent, not even the area or crop.
        if (filterBuffer) {
            c.selectArea(p, 3);
            crop();
            plugins->SetEffectNameParam("ImageFilter", c.installFilter, p, name.constData(), filterBuffer, size);
        }
        return;
    }

    unsigned int width = 0, height = 0;
    settings.getSourceProjectRes(width, height);
    c.selectArea(p, 3);
    crop();
    c.saturation(p, int(r.saturation));
    c.contrast(p, int(r.contrast));
    c.hue(p, int(r.hue));
    c.brightness(p, luma);
    c.selectArea(p, 2);
    crop();
    c.mosaic(p, r.mosaic);
    c.selectArea(p, 3);
    crop();
    c.brightness(p, luma);
    c.colorBalance(p, u, v);
    c.selectArea(p, 1);
    crop();
    // Blur grows with the project's size: 1920 by 1080 gives sqrt(2073600 / 921600) = 1.5, so a
    // variance of 4 is sent as 6. A 0 by 0 resolution sends 0.
    c.blurVariance(p, std::sqrt(double(width) * double(height) / 921600.0) * r.blur_variance);
    c.selectArea(p, 1);
    crop();
    c.sharpen(p, r.sharpen);
    // Ends in area 1 with overlay offset and scale reset to identity, and no crop is sent.
    c.selectArea(p, 1);
    c.overlayOffset(p, 0, 0);
    c.overlayScale(p, 100, 100);
}

// The template body lives in this file, so only these two targets are instantiated.
template void QAreaEffectPush::push(const Calls<CodecPlayer>&, CodecPlayer, const QImageWatermarkInfo&,
                                    QBaseMediaSettings&, void*&);
template void QAreaEffectPush::push(const Calls<CodecOutputParams>&, CodecOutputParams, const QImageWatermarkInfo&,
                                    QBaseMediaSettings&, void*&);
