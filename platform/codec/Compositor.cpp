/*
 * Composes a video canvas from layered pictures, texts and effect areas, and mixes layered sound
 * into interleaved float samples. compose loads the canvas for a time into a YUVA 4:2:0 working
 * frame, then walks the picture layers in list order. Effect layers recolour, pixelate, blur or
 * magnify parts of the canvas; source layers are cropped, scaled, recoloured, keyed, masked,
 * turned and blended; texts are drawn, with topmost ones after all other layers. An optional
 * callback may override a layer's values for one frame, and while it runs current() hands out that
 * frame's LayerFrame on the calling thread. Sources, masks, texts and sound looks are cached by
 * layer key and pruned by setLayers, scalers and scratch frames are reused across calls, and mix
 * sums each covering sound layer after adjusting it for speed, look and gain, then clamps.
 */
#include "platform/codec/Compositor.h"

#include "platform/codec/MediaFrame.h"
#include "platform/codec/PictureLook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// Points at the LayerFrame being offered to the callback during compose, and is null otherwise;
// being thread_local, a compose on another thread cannot expose its frame here.
thread_local Compositor::LayerFrame* t_layerFrame = nullptr;

// Rounded x / 255 for products of two 8-bit values: 255 * 255 = 65025 gives (65153 * 257) >> 16 =
// 255, and 0 gives 0.
inline int div255(int x) { return ((x + 128) * 257) >> 16; }
inline uint8_t clip8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// A frame of matching size and format is reused after being made writable, since its buffer may be
// shared; otherwise it is freed and reallocated. Returns false when allocation fails.
bool ensureFrame(AVFrame*& frame, int width, int height, AVPixelFormat format)
{
    if (frame && frame->width == width && frame->height == height && frame->format == format)
        return av_frame_make_writable(frame) >= 0;
    av_frame_free(&frame);
    frame = av_frame_alloc();
    if (!frame)
        return false;
    frame->width = width;
    frame->height = height;
    frame->format = format;
    return av_frame_get_buffer(frame, 0) >= 0;
}

bool isRgb(AVPixelFormat f)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f);
    return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

bool isFullRange(const AVFrame* f)
{
    const AVPixelFormat p = AVPixelFormat(f->format);
    // Full range comes either from the frame's range tag or from the YUVJ formats, which carry
    // full range by definition.
    return f->color_range == AVCOL_RANGE_JPEG || p == AV_PIX_FMT_YUVJ420P || p == AV_PIX_FMT_YUVJ422P || p == AV_PIX_FMT_YUVJ444P;
}

// Where a layer of size w x h lands by an alignment code (16 x row + column; row 0
// bottom, 1 top, 2 middle; column 0 centre, 1 left, 2 right) with margins.
void alignedPosition(int code, double marginH, double marginV, double w, double h, double& x, double& y)
{
    // Example: code 18 is row 1, column 2, so the layer sits at the top right with x = 1 - w -
    // marginH and y = marginV. Any other column centres horizontally, and any row above 2 centres
    // vertically.
    const int row = code / 16, column = code % 16;
    x = column == 1 ? marginH : column == 2 ? 1.0 - w - marginH : (1.0 - w) / 2;
    y = row == 1 ? marginV : row == 0 ? 1.0 - h - marginV : (1.0 - h) / 2;
}

// Reverses the first width bytes of each row in place; callers pass halved sizes for the chroma
// planes.
void mirrorPlane(uint8_t* data, int lineSize, int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::reverse(data + y * lineSize, data + y * lineSize + width);
}

void applyLook(AVFrame* f, const LayerSettings::Picture& p)
{
    PictureLook look;
    look.brightness = p.brightness;
    look.contrast = p.contrast;
    look.saturation = p.saturation;
    look.hue = p.hue;
    look.balanceU = p.balanceU;
    look.balanceV = p.balanceV;
    look.apply(f);
}

// A motion's grey mask lies over the frame, placed by its offset and scale in frame
// fractions. For each row of a w x h region at (x0, y0) that the mask covers, calls
// f(row, mask row, columns): columns[i] is the mask column over pixel i, -1 outside it.
template <class F>
void forMaskRows(const Compositor::LayerFrame::Mask& mask, int x0, int y0, int w, int h, int W, int H, F f)
{
    // Nothing is called for an empty frame, a zero-size mask or a non-positive scale, which also
    // keeps the divisions below finite.
    if (W <= 0 || H <= 0 || mask.scaleX <= 0 || mask.scaleY <= 0 || mask.width <= 0 || mask.height <= 0)
        return;
    // Column lookups are computed once and shared by every row.
    std::vector<int> columns(size_t(std::max(0, w)));
    for (int i = 0; i < w; ++i) {
        // Pixel centre in frame fractions, then in mask fractions: offsetX 0.25, scaleX 0.5, W 100
        // and pixel 50 give (0.505 - 0.25) / 0.5 = 0.51, so the mask column is int(0.51 * width).
        const double fx = ((x0 + i + 0.5) / W - mask.offsetX) / mask.scaleX;
        columns[size_t(i)] = fx < 0 || fx >= 1 ? -1 : std::min(mask.width - 1, int(fx * mask.width));
    }
    for (int j = 0; j < h; ++j) {
        const double fy = ((y0 + j + 0.5) / H - mask.offsetY) / mask.scaleY;
        if (fy < 0 || fy >= 1)
            continue;
        // Rows outside the mask are skipped without calling f; min keeps the mask row index inside
        // the mask.
        f(j, mask.grey.data() + size_t(std::min(mask.height - 1, int(fy * mask.height))) * size_t(mask.width), columns);
    }
}

// Each layer pixel's alpha is multiplied by the mask under it on the frame.
void applyFrameMask(AVFrame* layer, const Compositor::LayerFrame::Mask& mask, int x0, int y0, int W, int H)
{
    forMaskRows(mask, x0, y0, layer->width, layer->height, W, H, [&](int j, const uint8_t* row, const std::vector<int>& columns) {
        // j is a layer row, and its alpha is scaled only where the mask covers a column.
        uint8_t* a = layer->data[3] + j * layer->linesize[3];
        for (int i = 0; i < layer->width; ++i)
            if (columns[size_t(i)] >= 0)
                a[i] = uint8_t(div255(a[i] * row[columns[size_t(i)]]));
    });
}

// An effect area's rectangle on a plane of w x h (the canvas's size divided by `div`), clipped.
struct PlaneRect {
    // Half-open bounds: x1 and y1 are one past the last pixel.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PlaneRect planeRect(const double rect[4], int W, int H, int div)
{
    // Whole luma pixels on the chroma grid, so every plane covers the same region.
    auto even = [](double v) { return int(std::lround(v / 2)) * 2; };
    const int X0 = std::clamp(even(rect[0] * W), 0, W), Y0 = std::clamp(even(rect[1] * H), 0, H);
    const int X1 = std::clamp(even((rect[0] + rect[2]) * W), 0, W), Y1 = std::clamp(even((rect[1] + rect[3]) * H), 0, H);
    return {X0 / div, Y0 / div, (X1 + div - 1) / div, (Y1 + div - 1) / div};
}

// Each block of size x size pixels of the rectangle (from its top left) takes its mean.
void mosaicPlane(uint8_t* data, int stride, const PlaneRect& r, int size)
{
    // Blocks start at the rectangle's top left; the last block in a row or column is cut at the
    // edge and averages only its own pixels.
    for (int by = r.y0; by < r.y1; by += size)
        for (int bx = r.x0; bx < r.x1; bx += size) {
            const int ex = std::min(bx + size, r.x1), ey = std::min(by + size, r.y1);
            int sum = 0;
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x)
                    sum += data[y * stride + x];
            const int n = (ex - bx) * (ey - by);
            // Rounded mean; n is at least 1 because each block starts inside the rectangle.
            const uint8_t mean = uint8_t((sum + n / 2) / n);
            for (int y = by; y < ey; ++y)
                std::memset(data + y * stride + bx, mean, size_t(ex - bx));
        }
}

// A Gaussian of that deviation over the rectangle alone, its edges repeated.
void blurPlane(uint8_t* data, int stride, const PlaneRect& r, double sigma)
{
    // The kernel reaches three deviations, so sigma 1.5 gives radius 5 and 11 taps; a non-positive
    // sigma gives a radius below 1 and leaves the plane unchanged.
    const int radius = int(std::ceil(3 * sigma));
    if (radius < 1 || r.empty())
        return;
    std::vector<float> kernel(size_t(2 * radius + 1));
    float total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[size_t(i + radius)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    // Normalised so the weights sum to 1 and flat areas keep their value.
    for (float& k : kernel)
        k /= total;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Separable: a horizontal pass into floats, then a vertical pass back into the plane. Both
    // clamp indexes to the rectangle, so pixels outside it are neither read nor written.
    std::vector<float> pass(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = data + (r.y0 + y) * stride + r.x0;
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += kernel[size_t(i + radius)] * row[std::clamp(x + i, 0, w - 1)];
            pass[size_t(y) * size_t(w) + size_t(x)] = sum;
        }
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += kernel[size_t(i + radius)] * pass[size_t(std::clamp(y + i, 0, h - 1)) * size_t(w) + size_t(x)];
            data[(r.y0 + y) * stride + r.x0 + x] = clip8(int(std::lround(sum)));
        }
}

// Colour (3), then mosaic (2), then blur (1) change the canvas under their rectangles.
void applyAreas(AVFrame* canvas, const LayerSettings::Picture& p)
{
    // Areas are indexed 1 blur, 2 mosaic and 3 colour; each runs only when set and when its values
    // change something.
    const int W = canvas->width, H = canvas->height;
    if (const LayerSettings::Picture::Area& colour = p.areas[3]; colour.set) {
        const PlaneRect luma = planeRect(colour.rect, W, H, 1), chroma = planeRect(colour.rect, W, H, 2);
        if (!luma.empty() && (colour.brightness != 0 || colour.contrast != 100))
            for (int y = luma.y0; y < luma.y1; ++y)
                for (int x = luma.x0; x < luma.x1; ++x) {
                    uint8_t& px = canvas->data[0][y * canvas->linesize[0] + x];
                    // Contrast scales about mid-grey 128 before the brightness offset: contrast
                    // 150 and brightness 10 turn 200 into 72 * 1.5 + 138 = 246.
                    px = clip8(int(std::lround((px - 128) * colour.contrast / 100.0 + 128 + colour.brightness)));
                }
        if (!chroma.empty() && (colour.saturation != 100 || colour.hue != 0 || colour.balanceU != 0 || colour.balanceV != 0)) {
            // Chroma is turned about the neutral point by the hue angle and scaled by saturation,
            // then shifted by the balances.
            const double angle = colour.hue * M_PI / 180.0, s = colour.saturation / 100.0;
            const double c = std::cos(angle) * s, sn = std::sin(angle) * s;
            for (int y = chroma.y0; y < chroma.y1; ++y)
                for (int x = chroma.x0; x < chroma.x1; ++x) {
                    uint8_t& u = canvas->data[1][y * canvas->linesize[1] + x];
                    uint8_t& v = canvas->data[2][y * canvas->linesize[2] + x];
                    const double du = u - 128.0, dv = v - 128.0;
                    u = clip8(int(std::lround(du * c - dv * sn + 128 + colour.balanceU)));
                    v = clip8(int(std::lround(du * sn + dv * c + 128 + colour.balanceV)));
                }
        }
    }
    if (const LayerSettings::Picture::Area& mosaic = p.areas[2]; mosaic.set && mosaic.mosaic >= 2) {
        // The block size is made even so the half-size chroma blocks cover the same canvas pixels:
        // mosaic 7 gives luma blocks of 6 and chroma blocks of 3.
        const int size = int(mosaic.mosaic) / 2 * 2;
        mosaicPlane(canvas->data[0], canvas->linesize[0], planeRect(mosaic.rect, W, H, 1), size);
        for (int pl = 1; pl <= 2; ++pl)
            mosaicPlane(canvas->data[pl], canvas->linesize[pl], planeRect(mosaic.rect, W, H, 2), size / 2);
    }
    if (const LayerSettings::Picture::Area& blur = p.areas[1]; blur.set && blur.blur > 0) {
        blurPlane(canvas->data[0], canvas->linesize[0], planeRect(blur.rect, W, H, 1), blur.blur);
        for (int pl = 1; pl <= 2; ++pl)
            blurPlane(canvas->data[pl], canvas->linesize[pl], planeRect(blur.rect, W, H, 2), blur.blur / 2);
    }
}

// Colour key: 1 and 3 key the colour of the picture's top-left corner, 2 and 4 the colour
// given; pixels within the threshold of it turn transparent, fading out over the range.
void applyColorKey(AVFrame* f, const LayerSettings::Picture& p, int colorSpace)
{
    int ky, ku, kv;
    // Modes 1 and 3 read the first luma and chroma samples, which are the colour at the picture's
    // top left corner.
    if (p.keyMode == 1 || p.keyMode == 3) {
        ky = f->data[0][0];
        ku = f->data[1][0];
        kv = f->data[2][0];
    } else {
        // keyColor is read as 0xRRGGBB and turned into limited-range Y, U and V, using BT.709
        // weights when colorSpace is 1 and BT.601 weights otherwise.
        const double r = (p.keyColor >> 16) & 0xFF, g = (p.keyColor >> 8) & 0xFF, b = p.keyColor & 0xFF;
        const bool bt709 = colorSpace == 1;
        const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
        const double yy = kr * r + kg * g + kb * b;
        ky = int(std::lround(16 + yy * 219 / 255));
        ku = int(std::lround(128 + (b - yy) / (2 * (1 - kb)) * 224 / 255));
        kv = int(std::lround(128 + (r - yy) / (2 * (1 - kr)) * 224 / 255));
    }
    // Threshold and range are given in percent of 255, and the threshold is at least 1 percent.
    const double threshold = std::max(1, p.keyThreshold) * 2.55;
    const double range = std::max(0, p.keyRange) * 2.55;
    for (int y = 0; y < f->height; ++y) {
        const uint8_t* yp = f->data[0] + y * f->linesize[0];
        const uint8_t* up = f->data[1] + (y / 2) * f->linesize[1];
        const uint8_t* vp = f->data[2] + (y / 2) * f->linesize[2];
        uint8_t* ap = f->data[3] + y * f->linesize[3];
        for (int x = 0; x < f->width; ++x) {
            // Distance in YUV with the luma difference weighted by half (0.25 on its square),
            // reading the chroma sample shared by each 2x2 block.
            const double d = std::sqrt(double((up[x / 2] - ku) * (up[x / 2] - ku) + (vp[x / 2] - kv) * (vp[x / 2] - kv))
                                       + 0.25 * (yp[x] - ky) * (yp[x] - ky));
            // Inside the threshold alpha becomes 0, and across the range it rises linearly:
            // threshold 10 and range 5 give 25.5 and 12.75, so d = 30 keeps about 35 percent of
            // alpha. A zero range never enters the fade branch, so it never divides by zero.
            if (d < threshold)
                ap[x] = 0;
            else if (d < threshold + range)
                ap[x] = uint8_t(ap[x] * (d - threshold) / range);
        }
    }
}

// Bilinear sample of a plane at (x, y) in its own pixels; outside it counts as `outside`.
inline int sample(const uint8_t* data, int lineSize, int w, int h, double x, double y, int outside)
{
    // Each of the four neighbours that falls outside the plane takes the outside value, so edges
    // fade toward it.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) { return xx < 0 || yy < 0 || xx >= w || yy >= h ? outside : data[yy * lineSize + xx]; };
    const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return int(std::lround(top * (1 - fy) + bottom * fy));
}

// Turns a YUVA picture clockwise by degrees about its centre into a picture large enough to
// hold it; what lies outside the source is transparent.
bool turn(const AVFrame* src, AVFrame*& dst, double degrees)
{
    // Worked: a 100 x 50 picture turned 90 degrees becomes 50 x 100, and the 1e-6 stops rounding
    // error in cos from adding a pixel.
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int w = src->width, h = src->height;
    const int tw = std::max(1, int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
    const int th = std::max(1, int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
    if (!ensureFrame(dst, tw, th, AV_PIX_FMT_YUVA420P))
        return false;
    for (int p = 0; p < 4; ++p) {
        const bool chroma = p == 1 || p == 2;
        // Chroma planes are worked in their own half-size coordinates, with half-size centres.
        const int sw = chroma ? (w + 1) / 2 : w, sh = chroma ? (h + 1) / 2 : h;
        const int dw = chroma ? (tw + 1) / 2 : tw, dh = chroma ? (th + 1) / 2 : th;
        const double scale = chroma ? 0.5 : 1.0;
        const double scx = w * scale / 2, scy = h * scale / 2, dcx = tw * scale / 2, dcy = th * scale / 2;
        // Pixels the source does not cover become limited-range black (luma 16, chroma 128) and
        // fully transparent.
        const int outside = p == 3 ? 0 : chroma ? 128 : 16;
        for (int y = 0; y < dh; ++y) {
            uint8_t* row = dst->data[p] + y * dst->linesize[p];
            // Coordinates run from the output pixel's centre to the output picture's centre; the
            // 0.5 terms convert between pixel centres and corners.
            const double dy = y + 0.5 - dcy;
            for (int x = 0; x < dw; ++x) {
                const double dx = x + 0.5 - dcx;
                // The inverse turn maps the output pixel back into the source.
                const double sx = dx * c + dy * s + scx - 0.5;
                const double sy = -dx * s + dy * c + scy - 0.5;
                row[x] = uint8_t(sample(src->data[p], src->linesize[p], sw, sh, sx, sy, outside));
            }
        }
    }
    return true;
}

// Blends a YUVA 4:2:0 layer at (x0, y0) (even) over the canvas with straight alpha; an
// opaque layer is copied.
void blend(AVFrame* canvas, const AVFrame* layer, int x0, int y0, bool opaque)
{
    // The layer is clipped to the canvas, and nothing happens when the two do not overlap.
    const int cw = canvas->width, chh = canvas->height;
    const int xs = std::max(0, x0), ys = std::max(0, y0);
    const int xe = std::min(cw, x0 + layer->width), ye = std::min(chh, y0 + layer->height);
    if (xs >= xe || ys >= ye)
        return;
    // Opaque layers are copied row by row, and the canvas alpha under them is set to 255.
    if (opaque) {
        for (int y = ys; y < ye; ++y) {
            std::memcpy(canvas->data[0] + y * canvas->linesize[0] + xs, layer->data[0] + (y - y0) * layer->linesize[0] + (xs - x0),
                        size_t(xe - xs));
            std::memset(canvas->data[3] + y * canvas->linesize[3] + xs, 255, size_t(xe - xs));
        }
        const int cxs = xs / 2, cxe = (xe + 1) / 2;
        for (int y = ys / 2; y < (ye + 1) / 2; ++y)
            for (int p = 1; p <= 2; ++p)
                std::memcpy(canvas->data[p] + y * canvas->linesize[p] + cxs,
                            layer->data[p] + (y - y0 / 2) * layer->linesize[p] + (cxs - x0 / 2), size_t(cxe - cxs));
        return;
    }
    for (int y = ys; y < ye; ++y) {
        uint8_t* d = canvas->data[0] + y * canvas->linesize[0];
        uint8_t* da = canvas->data[3] + y * canvas->linesize[3];
        // The layer pointers are shifted by -x0 so they can be indexed by canvas x.
        const uint8_t* s = layer->data[0] + (y - y0) * layer->linesize[0] - x0;
        const uint8_t* sa = layer->data[3] + (y - y0) * layer->linesize[3] - x0;
        for (int x = xs; x < xe; ++x) {
            const int a = sa[x];
            // Straight alpha over: d' = (d * (255 - a) + s * a) / 255, and the canvas alpha gains
            // a plus what remains of its own.
            d[x] = uint8_t(div255(d[x] * (255 - a) + s[x] * a));
            da[x] = uint8_t(a + div255(da[x] * (255 - a)));
        }
    }
    for (int y = ys / 2; y < (ye + 1) / 2; ++y) {
        const int ly = y - y0 / 2;
        // ly counts layer chroma rows, which relies on x0 and y0 being even; chroma rows outside
        // the layer are skipped.
        if (ly < 0 || ly >= (layer->height + 1) / 2)
            continue;
        // Each chroma sample takes the mean alpha of its 2x2 luma block; on an odd last row or
        // column the edge alpha is reused.
        const int alphaRows = (2 * ly + 1 < layer->height) ? 2 : 1;
        const uint8_t* sa0 = layer->data[3] + 2 * ly * layer->linesize[3];
        const uint8_t* sa1 = sa0 + (alphaRows - 1) * layer->linesize[3];
        for (int p = 1; p <= 2; ++p) {
            uint8_t* d = canvas->data[p] + y * canvas->linesize[p];
            const uint8_t* s = layer->data[p] + ly * layer->linesize[p];
            for (int x = xs / 2; x < (xe + 1) / 2; ++x) {
                const int lx = x - x0 / 2;
                if (lx < 0 || lx >= (layer->width + 1) / 2)
                    continue;
                const int l2 = std::min(2 * lx + 1, layer->width - 1);
                const int a = (sa0[2 * lx] + sa0[l2] + sa1[2 * lx] + sa1[l2] + 2) >> 2;
                d[x] = uint8_t(div255(d[x] * (255 - a) + s[lx] * a));
            }
        }
    }
}

} // namespace

// Returns the frame being offered by the running callback only when handle is that LayerFrame
// pointer, on this thread and during the call; otherwise null.
Compositor::LayerFrame* Compositor::current(const void* handle)
{
    return handle && handle == t_layerFrame ? t_layerFrame : nullptr;
}

Compositor::Compositor(const CodecObject* owner) : m_owner(owner) {}

// Frees the scratch frames and scalers reused across compose calls.
Compositor::~Compositor()
{
    av_frame_free(&m_work);
    av_frame_free(&m_layer);
    av_frame_free(&m_turned);
    av_frame_free(&m_mask);
    sws_freeContext(m_maskScaler);
    sws_freeContext(m_layerScaler);
    sws_freeContext(m_canvasScaler);
}

void Compositor::setTracks(const Ref<Track>& video, const Ref<Track>& audio)
{
    m_video = video;
    m_audio = audio;
}

// Sources are cached per layer key and reused while they match the settings; otherwise a newly
// opened one replaces the cached one.
LayerSource* Compositor::sourceFor(std::map<const void*, std::unique_ptr<LayerSource>>& sources, const void* key,
                                   const LayerSettings::Source& source, bool video)
{
    auto it = sources.find(key);
    if (it != sources.end() && it->second && it->second->matches(source))
        return it->second.get();
    auto made = std::make_unique<LayerSource>(m_owner);
    // An unopenable source shows nothing; it is kept, so it is not tried again until it changes.
    made->open(source, video);
    LayerSource* raw = made.get();
    sources[key] = std::move(made);
    // Null when the opened source has neither video nor audio.
    return raw->hasVideo() || raw->hasAudio() ? raw : nullptr;
}

// Cache entries whose keys no longer appear are dropped: picture keys keep the picture, mask and
// text entries, and sound keys keep the sound sources and looks.
void Compositor::setLayers(std::vector<PictureLayer> pictures, std::vector<SoundLayer> sounds)
{
    std::set<const void*> keep;
    for (const PictureLayer& p : pictures)
        keep.insert(p.key);
    for (auto it = m_pictureSources.begin(); it != m_pictureSources.end();)
        it = keep.count(it->first) ? std::next(it) : m_pictureSources.erase(it);
    for (auto it = m_maskSources.begin(); it != m_maskSources.end();)
        it = keep.count(it->first) ? std::next(it) : m_maskSources.erase(it);
    for (auto it = m_texts.begin(); it != m_texts.end();)
        it = keep.count(it->first) ? std::next(it) : m_texts.erase(it);
    keep.clear();
    for (const SoundLayer& s : sounds)
        keep.insert(s.key);
    for (auto it = m_soundSources.begin(); it != m_soundSources.end();)
        it = keep.count(it->first) ? std::next(it) : m_soundSources.erase(it);
    for (auto it = m_soundLooks.begin(); it != m_soundLooks.end();)
        it = keep.count(it->first) ? std::next(it) : m_soundLooks.erase(it);
    m_pictures = std::move(pictures);
    m_sounds = std::move(sounds);
}

void Compositor::setLayerFrameCallback(LayerFrameCallback callback, void* context)
{
    m_callback = callback;
    m_callbackContext = context;
}

// Seek callbacks are collected and deduplicated by callback and context, so tracks that share one
// are seeked once.
void Compositor::seekCanvas(int64_t time)
{
    std::vector<std::pair<Track::SeekCallback, void*>> calls;
    for (const Ref<Track>* t : {&m_video, &m_audio}) {
        if (!*t)
            continue;
        void* context = nullptr;
        Track::SeekCallback cb = (*t)->seekCallback(&context);
        if (cb && std::find(calls.begin(), calls.end(), std::make_pair(cb, context)) == calls.end())
            calls.emplace_back(cb, context);
    }
    for (const auto& call : calls)
        call.first(call.second, time);
}

// The track's format width if set, else the width of its picture at time 0, else 0.
int Compositor::width() const
{
    if (!m_video)
        return 0;
    const Track::Format f = m_video->format();
    if (f.width > 0)
        return f.width;
    Track::Queued q;
    return m_video->pictureAt(0, q) ? q.width : 0;
}

int Compositor::height() const
{
    if (!m_video)
        return 0;
    const Track::Format f = m_video->format();
    if (f.height > 0)
        return f.height;
    Track::Queued q;
    return m_video->pictureAt(0, q) ? q.height : 0;
}

// Only codes 35 and 30 pass through; anything else reads as 0, which compose outputs as YUV420P.
int Compositor::pixelFormat() const
{
    const int f = m_video ? m_video->format().format : 0;
    return f == 35 || f == 30 ? f : 0;
}

int Compositor::sampleRate() const
{
    // Without an audio track the stored rate is used; rates outside 1..384000 fall back to 44100.
    const int r = m_audio ? m_audio->format().sampleRate : m_soundRate;
    return r > 0 && r <= 384000 ? r : 44100;
}

int Compositor::channels() const
{
    // Channel counts outside 1..8 fall back to 2.
    const int c = m_audio ? m_audio->format().channels : m_soundChannels;
    return c >= 1 && c <= 8 ? c : 2;
}

int64_t Compositor::duration() const
{
    return m_video ? m_video->lastPictureTime() : 0;
}

bool Compositor::loadCanvas(int64_t time)
{
    // Without a video track, a stored canvas frame is converted to YUVA 4:2:0 at its own size;
    // frames of 576 rows or fewer take colour space 5, and larger ones take 1.
    if (!m_video && m_canvasFrame) {
        const AVFrame* f = m_canvasFrame;
        m_colorSpace = f->height <= 576 ? 5 : 1;
        if (!ensureFrame(m_work, f->width, f->height, AV_PIX_FMT_YUVA420P))
            return false;
        m_canvasScaler = sws_getCachedContext(m_canvasScaler, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                              AV_PIX_FMT_YUVA420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_canvasScaler)
            return false;
        sws_scale(m_canvasScaler, f->data, f->linesize, 0, f->height, m_work->data, m_work->linesize);
        // A canvas frame without alpha leaves the working alpha opaque.
        if (!(av_pix_fmt_desc_get(AVPixelFormat(f->format))->flags & AV_PIX_FMT_FLAG_ALPHA)) {
            for (int y = 0; y < f->height; ++y)
                std::memset(m_work->data[3] + y * m_work->linesize[3], 255, size_t(f->width));
        }
        return true;
    }
    Track::Queued q;
    if (!m_video || !m_video->pictureAt(time, q))
        return false;
    // The canvas size is the track's, falling back to the queued picture's.
    const int w = width() > 0 ? width() : q.width, h = height() > 0 ? height() : q.height;
    // A tagged colour space of 1 or 5 is kept; any other is chosen by height as above.
    m_colorSpace = q.colorSpace == 1 ? 1 : q.colorSpace == 5 ? 5 : (h <= 576 ? 5 : 1);
    if (!ensureFrame(m_work, w, h, AV_PIX_FMT_YUVA420P))
        return false;
    // Formats 0 and 35 hold planes that are copied row by row: missing rows repeat the last source
    // row, and short rows are padded with their last byte. Format 0 carries no alpha, so its alpha
    // is filled opaque.
    if (q.pixelFormat == 0 || q.pixelFormat == 35) {
        const int rows[4] = {q.height, (q.height + 1) / 2, (q.height + 1) / 2, q.height};
        for (int p = 0; p < 4; ++p) {
            const int pw = (p == 1 || p == 2) ? (w + 1) / 2 : w, ph = (p == 1 || p == 2) ? (h + 1) / 2 : h;
            for (int y = 0; y < ph; ++y) {
                uint8_t* d = m_work->data[p] + y * m_work->linesize[p];
                if (p == 3 && q.pixelFormat == 0) {
                    std::memset(d, 255, size_t(pw));
                    continue;
                }
                const int sy = std::min(y, rows[p] - 1);
                const int n = std::min(pw, q.lineSizes[p]);
                std::memcpy(d, q.data.data() + q.planeOffsets[p] + size_t(sy) * size_t(q.lineSizes[p]), size_t(n));
                if (n < pw)
                    std::memset(d + n, d[n - 1], size_t(pw - n));
            }
        }
        return true;
    }
    // Format 30 is read as BGRA and any other as single-plane grey, then scaled to the canvas,
    // with full-range input narrowed to limited range by the canvas matrix.
    const AVPixelFormat from = q.pixelFormat == 30 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_GRAY8;
    m_canvasScaler = sws_getCachedContext(m_canvasScaler, q.width, q.height, from, w, h, AV_PIX_FMT_YUVA420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_canvasScaler)
        return false;
    const int* table = sws_getCoefficients(m_colorSpace == 1 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(m_canvasScaler, table, 1, table, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* planes[1] = {q.data.data()};
    const int lines[1] = {q.lineSizes[0]};
    sws_scale(m_canvasScaler, planes, lines, 0, q.height, m_work->data, m_work->linesize);
    return true;
}

// Draws one source picture onto the working canvas in this order: crop, scale, opacity fill,
// mirror, look, blur, colour key, source mask, opacity, turn, frame mask and blend. Values the
// callback set in lf override the layer's own.
void Compositor::draw(const PictureLayer& layer, const AVFrame* picture, const LayerFrame& lf)
{
    const LayerSettings::Picture& p = layer.settings;
    const int W = m_work->width, H = m_work->height;
    // The source's crop, in its pixels.
    AVFrame* cropped = av_frame_clone(picture);
    if (!cropped)
        return;
    // Crop fractions are clamped so the kept part stays inside the picture, and at least one pixel
    // is kept in each direction.
    const double l = std::clamp(p.crop[0], 0.0, 1.0), t = std::clamp(p.crop[1], 0.0, 1.0);
    const double cw = std::clamp(p.crop[2], 0.0, 1.0 - l), ch = std::clamp(p.crop[3], 0.0, 1.0 - t);
    if (l > 0 || t > 0 || cw < 1 || ch < 1) {
        const int sw = picture->width, sh = picture->height;
        cropped->crop_left = size_t(std::lround(l * sw));
        cropped->crop_top = size_t(std::lround(t * sh));
        const int keepW = std::max(1, int(std::lround(cw * sw))), keepH = std::max(1, int(std::lround(ch * sh)));
        cropped->crop_right = size_t(std::max(0, sw - int(cropped->crop_left) - keepW));
        cropped->crop_bottom = size_t(std::max(0, sh - int(cropped->crop_top) - keepH));
        if (av_frame_apply_cropping(cropped, AV_FRAME_CROP_UNALIGNED) < 0) {
            av_frame_free(&cropped);
            return;
        }
    }
    // Size and position are canvas fractions; alignment, then the callback's size and centre,
    // replace them in turn.
    double fw = p.width, fh = p.height, fx = p.x, fy = p.y;
    if (p.aligned)
        alignedPosition(p.align, p.marginH, p.marginV, fw, fh, fx, fy);
    if (lf.geometrySet) {
        fw = std::max(0.00001, lf.width);
        fh = std::max(0.00001, lf.height);
    }
    if (lf.transformSet) {
        fx = lf.centreX - fw / 2;
        fy = lf.centreY - fh / 2;
    }
    // Example: fw 0.5 and fx 0.25 on a 1920-wide canvas give tw 960 and a centre at x 960. Sizes
    // above 65536 pixels are not drawn.
    const int tw = std::max(1, int(std::lround(fw * W))), th = std::max(1, int(std::lround(fh * H)));
    if (tw > 4 * 16384 || th > 4 * 16384) {
        av_frame_free(&cropped);
        return;
    }
    const AVPixelFormat from = AVPixelFormat(cropped->format);
    m_layerScaler = sws_getCachedContext(m_layerScaler, cropped->width, cropped->height, from, tw, th, AV_PIX_FMT_YUVA420P,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_layerScaler || !ensureFrame(m_layer, tw, th, AV_PIX_FMT_YUVA420P)) {
        av_frame_free(&cropped);
        return;
    }
    // Pictures in RGB take the canvas's matrix; YUV keeps its values (only a full range narrows).
    const int* canvasTable = sws_getCoefficients(m_colorSpace == 1 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(m_layerScaler, canvasTable, isRgb(from) || isFullRange(cropped) ? 1 : 0, canvasTable, 0, 0, 1 << 16, 1 << 16);
    sws_scale(m_layerScaler, cropped->data, cropped->linesize, 0, cropped->height, m_layer->data, m_layer->linesize);
    const bool hasAlpha = av_pix_fmt_desc_get(from) && (av_pix_fmt_desc_get(from)->flags & AV_PIX_FMT_FLAG_ALPHA);
    av_frame_free(&cropped);
    // Pictures without alpha are made opaque after scaling.
    if (!hasAlpha)
        for (int y = 0; y < th; ++y)
            std::memset(m_layer->data[3] + y * m_layer->linesize[3], 255, size_t(tw));
    if (p.mirror)
        for (int pl = 0; pl < 4; ++pl) {
            const bool c = pl == 1 || pl == 2;
            mirrorPlane(m_layer->data[pl], m_layer->linesize[pl], c ? (tw + 1) / 2 : tw, c ? (th + 1) / 2 : th);
        }
    // Slot 0 of the layer-frame values recolours the layer for this picture only.
    const LayerFrame::FilterSlot& own = lf.slots.front();
    // Any slot value that is set overrides the layer's own setting; without one, the layer's look
    // is applied only when it has one.
    if (own.saturationSet || own.contrastSet || own.hueSet) {
        LayerSettings::Picture look = p;
        if (own.saturationSet)
            look.saturation = own.saturation;
        if (own.contrastSet)
            look.contrast = own.contrast;
        if (own.hueSet)
            look.hue = own.hue;
        applyLook(m_layer, look);
    } else if (p.hasLook()) {
        applyLook(m_layer, p);
    }
    // The slot's blur covers the whole layer, and chroma is blurred with half the deviation.
    if (own.blurSet && own.blur > 0) {
        const PlaneRect whole{0, 0, tw, th}, half{0, 0, (tw + 1) / 2, (th + 1) / 2};
        blurPlane(m_layer->data[0], m_layer->linesize[0], whole, own.blur);
        for (int pl = 1; pl <= 2; ++pl)
            blurPlane(m_layer->data[pl], m_layer->linesize[pl], half, own.blur / 2);
    }
    if (p.keyMode != 0)
        applyColorKey(m_layer, p, m_colorSpace);
    // A mask's brightness is the layer's opacity, the mask stretched over the layer.
    if (!p.mask.empty()) {
        LayerSource* maskSource = sourceFor(m_maskSources, layer.key, p.mask, true);
        // The mask is the mask source's picture at time 0, scaled to the layer's size as grey.
        const AVFrame* mask = maskSource ? maskSource->pictureAt(0, false) : nullptr;
        if (mask) {
            m_maskScaler = sws_getCachedContext(m_maskScaler, mask->width, mask->height, AVPixelFormat(mask->format), tw, th,
                                                AV_PIX_FMT_GRAY8, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (m_maskScaler && ensureFrame(m_mask, tw, th, AV_PIX_FMT_GRAY8)) {
                sws_scale(m_maskScaler, mask->data, mask->linesize, 0, mask->height, m_mask->data, m_mask->linesize);
                for (int y = 0; y < th; ++y) {
                    uint8_t* a = m_layer->data[3] + y * m_layer->linesize[3];
                    const uint8_t* m = m_mask->data[0] + y * m_mask->linesize[0];
                    for (int x = 0; x < tw; ++x)
                        a[x] = uint8_t(div255(a[x] * m[x]));
                }
            }
        }
    }
    // The callback's opacity is clamped to 0..255, and at 0 the layer is not drawn.
    const int alpha = lf.alphaSet ? std::clamp(lf.alpha, 0, 255) : p.alpha;
    if (alpha == 0)
        return;
    if (alpha < 255)
        for (int y = 0; y < th; ++y)
            for (uint8_t *a = m_layer->data[3] + y * m_layer->linesize[3], *end = a + tw; a < end; ++a)
                *a = uint8_t(div255(*a * alpha));
    const bool frameMask = lf.mask.width > 0 && lf.mask.height > 0;
    // Only a layer that every step left fully opaque, and that is not turned, is copied instead of
    // blended.
    const bool opaque = !hasAlpha && alpha == 255 && p.keyMode == 0 && p.mask.empty() && !frameMask;
    // fmod keeps the angle within plus or minus 360 degrees, and turning keeps the layer's centre
    // in place.
    const double angle = std::fmod(lf.angleSet ? lf.angle : p.angle, 360.0);
    const AVFrame* shown = m_layer;
    const double centreX = fx * W + tw / 2.0, centreY = fy * H + th / 2.0;
    if (angle != 0) {
        if (!turn(m_layer, m_turned, angle))
            return;
        shown = m_turned;
    }
    // Even positions keep the chroma of the layer on the canvas's chroma grid.
    const int x0 = int(std::lround((centreX - shown->width / 2.0) / 2)) * 2;
    // Example: centre 961 and width 960 give lround(240.5) * 2 = 482.
    const int y0 = int(std::lround((centreY - shown->height / 2.0) / 2)) * 2;
    // The frame mask is applied after turning and in canvas positions, so it stays fixed on the
    // frame.
    if (frameMask)
        applyFrameMask(const_cast<AVFrame*>(shown), lf.mask, x0, y0, W, H);
    blend(m_work, shown, x0, y0, opaque && angle == 0);
}

// Draws a text layer; text and position set by the callback override the layer's text settings for
// this frame.
void Compositor::drawText(const PictureLayer& layer, const LayerFrame& lf, int64_t time)
{
    const TextSettings& s = layer.settings.text;
    TextLayer::Shown shown = TextLayer::shownOf(s);
    // What the layer-frame callback wrote stands for this frame instead of the layer's values.
    if (lf.textSet) {
        shown.text = lf.text;
        shown.type = lf.textType;
        shown.alpha = lf.textAlpha;
        shown.angle = lf.textAngle;
        shown.scaleX = lf.textScaleX;
        shown.scaleY = lf.textScaleY;
    }
    if (lf.textPositionSet) {
        shown.x = lf.textX;
        shown.y = lf.textY;
    }
    // One TextLayer per layer key is kept across frames.
    std::unique_ptr<TextLayer>& text = m_texts[layer.key];
    if (!text)
        text = std::make_unique<TextLayer>();
    const int64_t local = time - (s.originSet ? s.origin : layer.settings.timing.start);
    // Local time in whole milliseconds, rounded down: 1500 µs gives 1, and -1500 gives -2.
    const long long ms = local >= 0 ? local / 1000 : -((-local + 999) / 1000);
    const LayerFrame::Mask& mask = lf.textMask;
    // Without a usable text mask, the text is drawn without coverage.
    if (mask.width <= 0 || mask.height <= 0 || mask.scaleX <= 0 || mask.scaleY <= 0) {
        text->draw(m_textRenderer, m_work, s, shown, ms, m_colorSpace);
        return;
    }
    // Outside the mask the text shows as drawn.
    const int W = m_work->width, H = m_work->height;
    // Per-pixel coverage of the whole canvas, 255 outside the mask and the mask's grey inside it,
    // passed with stride W.
    m_textCoverage.assign(size_t(W) * size_t(H), 255);
    forMaskRows(mask, 0, 0, W, H, W, H, [&](int y, const uint8_t* row, const std::vector<int>& columns) {
        uint8_t* to = m_textCoverage.data() + size_t(y) * size_t(W);
        for (int x = 0; x < W; ++x)
            if (columns[size_t(x)] >= 0)
                to[x] = row[columns[size_t(x)]];
    });
    text->draw(m_textRenderer, m_work, s, shown, ms, m_colorSpace, m_textCoverage.data(), W);
}

// Enlarges or shrinks the area 3 rectangle of the current canvas by overlayScale percent, then
// copies it centred on the rectangle's centre moved by overlayOffset canvas fractions. Example: a
// 200 x 100 rectangle at 150 percent becomes 300 x 150.
void Compositor::magnify(const LayerSettings::Picture& p)
{
    const LayerSettings::Picture::Area& source = p.areas[3];
    if (!source.set)
        return;
    const int W = m_work->width, H = m_work->height;
    const PlaneRect r = planeRect(source.rect, W, H, 1);
    if (r.empty())
        return;
    const int sw = r.x1 - r.x0, sh = r.y1 - r.y0;
    const int tw = std::max(2, int(std::lround(sw * p.overlayScale[0] / 100.0)));
    const int th = std::max(2, int(std::lround(sh * p.overlayScale[1] / 100.0)));
    if (tw > 4 * 16384 || th > 4 * 16384)
        return;
    m_layerScaler = sws_getCachedContext(m_layerScaler, sw, sh, AV_PIX_FMT_YUVA420P, tw, th, AV_PIX_FMT_YUVA420P,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_layerScaler || !ensureFrame(m_layer, tw, th, AV_PIX_FMT_YUVA420P))
        return;
    // Plane pointers start at the rectangle's corner, with halved coordinates for chroma; the
    // canvas strides serve as the source strides.
    const uint8_t* planes[4];
    for (int pl = 0; pl < 4; ++pl) {
        const bool c = pl == 1 || pl == 2;
        planes[pl] = m_work->data[pl] + (c ? r.y0 / 2 : r.y0) * m_work->linesize[pl] + (c ? r.x0 / 2 : r.x0);
    }
    sws_scale(m_layerScaler, planes, m_work->linesize, 0, sh, m_layer->data, m_layer->linesize);
    const double centreX = (r.x0 + r.x1) / 2.0 + p.overlayOffset[0] * W;
    const double centreY = (r.y0 + r.y1) / 2.0 + p.overlayOffset[1] * H;
    const int x0 = int(std::lround((centreX - tw / 2.0) / 2)) * 2;
    const int y0 = int(std::lround((centreY - th / 2.0) / 2)) * 2;
    // Blended as opaque, so it replaces what lies under it, alpha included.
    blend(m_work, m_layer, x0, y0, true);
}

// Returns false when the canvas cannot be loaded or when an output frame or scaler cannot be made.
bool Compositor::compose(int64_t time, int64_t frameDuration, AVFrame*& out)
{
    if (!loadCanvas(time))
        return false;
    MediaFrame* handed = nullptr;
    // Topmost texts are drawn over every other layer, in their order.
    std::vector<std::pair<const PictureLayer*, LayerFrame>> topmost;
    for (const PictureLayer& layer : m_pictures) {
        const LayerSettings::Picture& p = layer.settings;
        // Hidden layers, and layers whose timing does not cover time, are skipped.
        if (p.hidden || !p.timing.covers(time))
            continue;
        // Effect layers change the canvas in place: with overlayScale other than 100 percent they
        // magnify area 3; otherwise they apply their areas.
        if (p.effect) {
            if (p.overlayScale[0] != 100 || p.overlayScale[1] != 100)
                magnify(p);
            else
                applyAreas(m_work, p);
            continue;
        }
        const AVFrame* picture = nullptr;
        if (!p.source.empty()) {
            LayerSource* source = sourceFor(m_pictureSources, layer.key, p.source, true);
            // Canvas time is mapped to source time by the layer's timing, looping when loop is
            // set.
            picture = source ? source->pictureAt(p.timing.sourceTime(time), p.timing.loop != 0) : nullptr;
        }
        if (!picture && !p.text.present)
            continue;
        LayerFrame lf;
        lf.key = layer.key;
        lf.userData = layer.userData;
        if (m_callback) {
            // One MediaFrame is made on the first callback of a compose and published. It is
            // rewritten for each layer to describe the working canvas as drawn so far, and
            // released after the loop.
            if (!handed) {
                handed = new MediaFrame;
                CodecObject::publish(handed);
            }
            handed->edit([&](MediaFrame::Description& d) {
                d.time = time;
                d.frameDuration = frameDuration;
                d.width = m_work->width;
                d.height = m_work->height;
                d.pixelFormat = 35;
                for (int i = 0; i < 4; ++i) {
                    d.planes[i] = m_work->data[i];
                    d.lineSizes[i] = m_work->linesize[i];
                }
            });
            // The callback edits a copy, and its changes are kept only when it returns 1;
            // t_layerFrame lets current() find that copy during the call.
            LayerFrame asked = lf;
            t_layerFrame = &asked;
            const int handled = m_callback(m_callbackContext, &asked, layer.index, const_cast<void*>(handed->handle()));
            t_layerFrame = nullptr;
            if (handled == 1)
                lf = asked;
        }
        if (picture)
            draw(layer, picture, lf);
        // Topmost texts are kept with their layer frames and drawn after every layer.
        if (p.text.present && p.text.topmost)
            topmost.emplace_back(&layer, std::move(lf));
        else if (p.text.present)
            drawText(layer, lf, time);
    }
    for (const auto& t : topmost)
        drawText(*t.first, t.second, time);
    if (handed)
        handed->release();

    const int format = pixelFormat();
    // Output is YUVA420P for format 35, BGRA for 30 and YUV420P otherwise, tagged limited range
    // and BT.709 for colour space 1, else SMPTE 170M.
    const AVPixelFormat outFormat = format == 35 ? AV_PIX_FMT_YUVA420P : format == 30 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
    if (!ensureFrame(out, m_work->width, m_work->height, outFormat))
        return false;
    out->colorspace = m_colorSpace == 1 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    out->color_range = AVCOL_RANGE_MPEG;
    if (format == 30) {
        m_canvasScaler = sws_getCachedContext(m_canvasScaler, m_work->width, m_work->height, AV_PIX_FMT_YUVA420P, m_work->width,
                                              m_work->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_canvasScaler)
            return false;
        const int* table = sws_getCoefficients(m_colorSpace == 1 ? SWS_CS_ITU709 : SWS_CS_ITU601);
        // For BGRA output, the limited-range canvas is widened to full range.
        sws_setColorspaceDetails(m_canvasScaler, table, 0, table, 1, 0, 1 << 16, 1 << 16);
        sws_scale(m_canvasScaler, m_work->data, m_work->linesize, 0, m_work->height, out->data, out->linesize);
        return true;
    }
    // YUV output copies the planes directly, with alpha only for YUVA.
    const int planes = format == 35 ? 4 : 3;
    for (int p = 0; p < planes; ++p) {
        const bool c = p == 1 || p == 2;
        const int pw = c ? (m_work->width + 1) / 2 : m_work->width, ph = c ? (m_work->height + 1) / 2 : m_work->height;
        for (int y = 0; y < ph; ++y)
            std::memcpy(out->data[p] + y * out->linesize[p], m_work->data[p] + y * m_work->linesize[p], size_t(pw));
    }
    return true;
}

// Fills out with count interleaved frames of channels() floats starting at time in microseconds,
// summing each enabled, unmuted, audible sound layer.
void Compositor::mix(int64_t time, int count, float* out)
{
    const int rate = sampleRate(), ch = channels();
    std::fill(out, out + size_t(count) * size_t(ch), 0.0f);
    for (const SoundLayer& layer : m_sounds) {
        const LayerSettings::Sound& s = layer.settings;
        if (!s.enabled || s.muted || s.volume <= 0 || s.source.empty())
            continue;
        // The part of the run the layer covers.
        const int64_t end = time + int64_t(count) * 1000000 / rate;
        const int64_t from = std::max(time, s.timing.start);
        const int64_t to = s.timing.duration > 0 ? std::min(end, s.timing.start + s.timing.duration) : end;
        if (from >= to)
            continue;
        // first is the output sample where the layer begins: 10000 µs after time at 48000 Hz gives
        // 480.
        const int first = int(((from - time) * rate + 500000) / 1000000);
        const int n = std::min(count - first, int(((to - from) * rate + 500000) / 1000000));
        if (n <= 0)
            continue;
        LayerSource* source = sourceFor(m_soundSources, layer.key, s.source, false);
        if (!source || !source->hasAudio())
            continue;
        // The rate and the section's speed play the source faster or slower (and higher or
        // lower); a frozen section is silent.
        const double speed = s.timing.speedAt(from);
        if (speed <= 0.0)
            continue;
        const int64_t sourceAt = s.timing.sourceTime(from);
        m_mixBuffer.resize(size_t(n) * size_t(ch));
        if (speed == 1.0) {
            if (!source->samplesAt(sourceAt, s.timing.loop != 0, rate, ch, n, m_mixBuffer.data()))
                continue;
        } else {
            // Linear interpolation reads ceil(n * speed) + 2 source samples, so sample k + 1
            // exists for every i: n 1000 at speed 1.5 reads 1502, and the last k is 1498.
            const int need = int(std::ceil(n * speed)) + 2;
            m_speedBuffer.resize(size_t(need) * size_t(ch));
            if (!source->samplesAt(sourceAt, s.timing.loop != 0, rate, ch, need, m_speedBuffer.data()))
                continue;
            for (int i = 0; i < n; ++i) {
                const double at = i * speed;
                const int k = int(at);
                const float f = float(at - k);
                for (int c = 0; c < ch; ++c)
                    m_mixBuffer[size_t(i * ch + c)] = m_speedBuffer[size_t(k * ch + c)] * (1 - f) + m_speedBuffer[size_t((k + 1) * ch + c)] * f;
            }
        }
        if (!s.look.neutral()) {
            // Looks are cached per layer key and rebuilt when their settings change.
            std::unique_ptr<SoundLook>& look = m_soundLooks[layer.key];
            if (!look || look->settings() != s.look)
                look = std::make_unique<SoundLook>(s.look);
            look->apply(m_mixBuffer.data(), n, rate, ch);
        }
        for (int i = 0; i < n; ++i) {
            // Each output sample's time is checked against the layer's timing again, and its gain
            // is taken at the time since the layer's start.
            const int64_t at = time + (int64_t(first + i) * 1000000 + rate / 2) / rate;
            if (!s.timing.covers(at))
                continue;
            const float g = float(s.gainAt(at - s.timing.start));
            float* o = out + size_t(first + i) * size_t(ch);
            const float* in = m_mixBuffer.data() + size_t(i) * size_t(ch);
            for (int c = 0; c < ch; ++c)
                o[c] += in[c] * g;
        }
    }
    // The sum of all layers is clamped to -1..1.
    for (float* o = out, *e = out + size_t(count) * size_t(ch); o < e; ++o)
        *o = std::clamp(*o, -1.0f, 1.0f);
}

} // namespace codrava
