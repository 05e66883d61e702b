/*
 * Adjusts a decoded picture's colours in place. A lookup table remaps luma for brightness and
 * contrast, and a per-sample rotation and scale of the two chroma planes about 128 gives hue,
 * saturation and colour balance. fits() names the formats whose planes apply() may index this way.
 * apply() does not check the format itself, so callers test fits() first.
 */
#include "platform/codec/PictureLook.h"

#include <cmath>
#include <cstdint>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/pixdesc.h>
}

namespace codrava {

namespace {

// Clamps to the 0 to 255 range of an 8-bit sample.
inline uint8_t clip8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

bool PictureLook::fits(int pixelFormat)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    // Planar, neither RGB nor hardware, at least three components, 8-bit luma, and U and V in
    // planes 1 and 2: the layout apply() indexes.
    return d && (d->flags & AV_PIX_FMT_FLAG_PLANAR) && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL))
        && d->nb_components >= 3 && d->comp[0].depth == 8 && d->comp[1].plane == 1 && d->comp[2].plane == 2;
}

void PictureLook::apply(AVFrame* f) const
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
    const int w = f->width, h = f->height;
    // Chroma plane sizes round up: width 5 with a horizontal chroma shift of 1 gives 3 columns.
    const int cw = AV_CEIL_RSHIFT(w, d->log2_chroma_w), ch = AV_CEIL_RSHIFT(h, d->log2_chroma_h);
    if (brightness != 0 || contrast != 100) {
        uint8_t lut[256];
        // Contrast scales about mid-grey, then brightness is added: at contrast 150 and brightness
        // 10, luma 200 becomes 72 x 1.5 + 128 + 10 = 246.
        for (int i = 0; i < 256; ++i)
            lut[i] = clip8(int(std::lround((i - 128) * contrast / 100.0 + 128 + brightness)));
        for (int y = 0; y < h; ++y)
            for (uint8_t *px = f->data[0] + y * f->linesize[0], *end = px + w; px < end; ++px)
                *px = lut[*px];
    }
    if (saturation != 100 || hue != 0 || balanceU != 0 || balanceV != 0) {
        const double s = saturation / 100.0;
        const double angle = hue * M_PI / 180.0;
        // The chroma offset from 128 is rotated by the hue angle and scaled by saturation. At
        // saturation 0 every sample becomes 128 plus its balance offset.
        const double c = std::cos(angle) * s, sn = std::sin(angle) * s;
        for (int y = 0; y < ch; ++y) {
            uint8_t* u = f->data[1] + y * f->linesize[1];
            uint8_t* v = f->data[2] + y * f->linesize[2];
            for (int x = 0; x < cw; ++x) {
                const double du = u[x] - 128.0, dv = v[x] - 128.0;
                // Both outputs use du and dv taken before either sample is overwritten, so U's new
                // value does not leak into V's.
                u[x] = clip8(int(std::lround(du * c - dv * sn + 128 + balanceU)));
                v[x] = clip8(int(std::lround(du * sn + dv * c + 128 + balanceV)));
            }
        }
    }
}

} // namespace codrava
