#include "playback/media/QToolMediaSetting.h"

#include "media/setting/RNVFPluginManager.h"
#include "playback/media/QBaseAgileSettings.h"
#include "playback/media/QBaseMediaInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis of the magnifier: the source span [first, last] under a rectangle at `at` of
// length `length` scaled by `scale` percent, and the anchor the span keeps in place.
void sourceSpan(double at, double length, double scale, double& first, double& last, double& anchor)
{
    const double cut = at < 0 ? -at : 0;
    const double over = at + length > 1 ? at + length - 1 : 0;
    const double source = length * 100 / scale;
    const double centred = (length - source) / 2 + at;
    const double a = cut * 100 / scale + centred;
    const double visible = length != 0 ? (length - cut - over) / length * source : 0;
    const double e = a + visible;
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

} // namespace

QToolMediaSetting::~QToolMediaSetting()
{
    if (m_filterBuffer)
        RNVFPluginManager::GetInstance()->ReleaseParamBuffer(m_filterBuffer);
}

bool QToolMediaSetting::initSettings(QBaseMediaInfo& value)
{
    setAreaEffectType(value.mAreaEffectType);
    return QTLImageSetting::initSettings(value);
}

void QToolMediaSetting::magnify(void* layer, double x, double y, double w, double h, bool outside)
{
    const CodecPlayer p = static_cast<CodecPlayer>(layer);
    if (outside) {
        PlayerEffect_SetOverlayOffset(p, 0, 0);
        PlayerEffect_SetOverlayScale(p, 100, 100);
        return;
    }
    const QImageWatermarkInfo* r = imageWatermarkInfo(false);
    const double sw = r->overlayScaleW;
    const double sh = r->overlayScaleH;
    double e = 0, g = 0, f = 0, i = 0, j = 0, k = 0;
    sourceSpan(x, w, sw, e, g, f);
    sourceSpan(y, h, sh, i, j, k);
    PlayerEffect_SelectArea(p, 3);
    PlayerWatermark_SetCropRect(p, e, i, g - e, j - i);
    PlayerEffect_SetOverlayOffset(p, (sw - 100) * ((g - e) / 2 + e - f) / 100, (sh - 100) * ((j - i) / 2 + i - k) / 100);
    PlayerEffect_SetOverlayScale(p, int(r->overlayScaleW), int(r->overlayScaleH));
}

bool QToolMediaSetting::refreshImageWatermarkSet(void* layer)
{
    QImageWatermarkInfo* r = imageWatermarkInfo(false);
    if (!r || !layer)
        return false;
    const CodecPlayer p = static_cast<CodecPlayer>(layer);
    if (std::fabs(r->width) < 0.000001 && std::fabs(r->height) < 0.000001)
        r->width = r->height = 0.25;
    double x = r->xpos;
    double y = r->ypos;
    if (QBaseAgileSettings* agile = getAgileSettingObject()) {
        const QRectF placed = agile->mapToScreen(r->xpos, r->ypos, r->width, r->height);
        x = placed.x();
        y = placed.y();
    }
    double w = r->width;
    double h = r->height;
    PlayerEffect_SetMode(p, 1);
    const bool outside = y > 1 || x > 1 || x + w < 0 || y + h < 0;
    if (r->overlayScaleW != 100 || r->overlayScaleH != 100) {
        magnify(layer, x, y, w, h, outside);
        return true;
    }
    if (outside) {
        PlayerEffect_SetMosaic(p, 0);
        PlayerWatermark_SetBrightness(p, 0);
        PlayerWatermark_SetColorBalance(p, 0, 0);
        PlayerWatermark_SetBlurVariance(p, 0);
        PlayerWatermark_SetSharpen(p, 0);
    } else {
        const double cx = std::max(0.0, x);
        const double cy = std::max(0.0, y);
        const double cw = x + w > 1 ? 1 - cx : x < 0 ? x + w : w;
        const double ch = y + h > 1 ? 1 - cy : y < 0 ? y + h : h;
        x = cx, y = cy, w = cw, h = ch;
    }
    const auto crop = [&] { PlayerWatermark_SetCropRect(p, x, y, w, h); };
    const int type = areaEffectType();

    int u = r->offset_u;
    int v = r->offset_v;
    if (type == 10 || type == 7)
        r->colorBalanceOffsets(u, v);
    const int luma = r->brightness == 100 ? r->offset_y : QImageWatermarkInfo::brightnessConvertToOffsety(r->brightness);

    if (type == 8) {
        const int s = int(r->param_strength + 0.5);
        PlayerEffect_SelectArea(p, 3);
        crop();
        PlayerWatermark_SetSaturation(p, std::max(s * (int(r->saturation) - 100) / 100, -100) + 100);
        PlayerWatermark_SetContrast(p, std::max(s * (int(r->contrast) - 100) / 100, -100) + 100);
        PlayerWatermark_SetHue(p, int(s * r->hue / 100));
        PlayerWatermark_SetBrightness(p, luma * s / 100);
        PlayerEffect_SelectArea(p, 3);
        crop();
        PlayerWatermark_SetBrightness(p, luma * s / 100);
        PlayerWatermark_SetColorBalance(p, r->offset_u * s / 100, r->offset_v * s / 100);
        return true;
    }
    if (type == 10) {
        PlayerEffect_SelectArea(p, 3);
        crop();
        PlayerWatermark_SetColorBalance(p, u, v);
        return true;
    }
    if (type == 9) {
        RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
        const QByteArray name = r->filterEffName.toUtf8();
        void* buffer = m_filterBuffer;
        int size = 0;
        plugins->GetParamBuffer(name.constData(), int(r->filterEff_strength), &buffer, &size);
        if (buffer != m_filterBuffer) {
            if (m_filterBuffer)
                plugins->ReleaseParamBuffer(m_filterBuffer);
            m_filterBuffer = buffer;
        }
        if (m_filterBuffer) {
            PlayerEffect_SelectArea(p, 3);
            crop();
            plugins->SetEffectNameParam("ImageFilter", PlayerEffect_InstallFilter, p, name.constData(), m_filterBuffer,
                                        size);
        }
        return true;
    }

    unsigned int width = 0, height = 0;
    getSourceProjectRes(width, height);
    PlayerEffect_SelectArea(p, 3);
    crop();
    PlayerWatermark_SetSaturation(p, int(r->saturation));
    PlayerWatermark_SetContrast(p, int(r->contrast));
    PlayerWatermark_SetHue(p, int(r->hue));
    PlayerWatermark_SetBrightness(p, luma);
    PlayerEffect_SelectArea(p, 2);
    crop();
    PlayerEffect_SetMosaic(p, r->mosaic);
    PlayerEffect_SelectArea(p, 3);
    crop();
    PlayerWatermark_SetBrightness(p, luma);
    PlayerWatermark_SetColorBalance(p, u, v);
    PlayerEffect_SelectArea(p, 1);
    crop();
    PlayerWatermark_SetBlurVariance(p, std::sqrt(double(width) * double(height) / 921600.0) * r->blur_variance);
    PlayerEffect_SelectArea(p, 1);
    crop();
    PlayerWatermark_SetSharpen(p, r->sharpen);
    PlayerEffect_SelectArea(p, 1);
    PlayerEffect_SetOverlayOffset(p, 0, 0);
    PlayerEffect_SetOverlayScale(p, 100, 100);
    return true;
}
