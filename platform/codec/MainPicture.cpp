/*
 * Turns each main-file picture into its output form. The constructor folds the nested crop
 * rectangles into one fraction rectangle and stores the shape, mirror, quarter turns, look and bar
 * aspect; apply then runs them on one frame. A format that cannot be moved element by element is
 * first converted to YUV444P at the same size. cropOf aligns the crop to chroma samples, reshaped
 * stretches it to the shape, and the copy loop mirrors and turns it into a frame sized by
 * paddedSize, with bars around it and the look applied last. outputSize and leavesUnchanged repeat
 * the size steps without a frame.
 */
#include "platform/codec/MainPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {
// No side of a reshaped crop grows past what encoders and the scaler take.
constexpr int LargestSide = 16384;

// Rounds a length to the nearest multiple of step, never below one step and never above the
// largest side rounded down to a step. For example, 1081 with step 2 gives round(540.5) = 541
// steps, so 1082; with step 2 the cap is 8192 steps, which is 16384.
int onSteps(double length, int step)
{
    const double steps = std::clamp(std::round(length / step), 1.0, double(LargestSide / step));
    return int(steps) * step;
}

// Bytes from one pixel to the next in each plane.
void planeSteps(const AVPixFmtDescriptor* d, int steps[4])
{
    // Takes the widest component step on each plane and leaves planes without components at the
    // caller's zero. In RGB24 all three components sit on plane 0 with step 3, so that plane moves
    // 3 bytes a pixel; in NV12 U and V share plane 1 with step 2, so a chroma pixel is 2 bytes.
    for (int i = 0; i < d->nb_components; ++i)
        steps[d->comp[i].plane] = std::max(steps[d->comp[i].plane], d->comp[i].step);
}
} // namespace

MainPicture::MainPicture(const OutputParams::Settings& s)
{
    // Each rectangle is given as fractions of the crop built so far, so rectangles nest. With
    // {0.1, 0, 0.5, 1} and then {0.2, 0, 0.5, 1}, the left edge becomes 0.1 + 0.2 × 0.5 = 0.2 and
    // the width becomes 0.5 × 0.5 = 0.25 of the source.
    for (const auto& r : s.crop) {
        const double l = std::clamp(r[0], 0.0, 1.0), t = std::clamp(r[1], 0.0, 1.0);
        // The width and height are clamped so that the rectangle cannot reach past the right or
        // bottom edge of the crop it sits in.
        const double w = std::clamp(r[2], 0.0, 1.0 - l), h = std::clamp(r[3], 0.0, 1.0 - t);
        if (w <= 0 || h <= 0)
            continue; // an empty rectangle would leave no picture: treated as none
        // The offsets must use the width and height from before this rectangle scales them, which
        // is why they are updated first.
        m_crop[0] += l * m_crop[2];
        m_crop[1] += t * m_crop[3];
        m_crop[2] *= w;
        m_crop[3] *= h;
    }
    // A shape is taken only when both sides are positive; otherwise the crop is shown at its own
    // shape.
    if (s.cropWidth > 0 && s.cropHeight > 0) {
        m_shapeWidth = s.cropWidth;
        m_shapeHeight = s.cropHeight;
    }
    m_mirror = s.flip != 0;
    // Brings any angle into 0..359, so -90 becomes 270.
    const int degrees = ((s.rotation % 360) + 360) % 360;
    // Rounds to the nearest quarter turn, with a half rounding up. 44 gives 0, 45 gives 1, 300
    // gives 345 / 90 = 3, and 315 gives 4, which wraps to 0.
    m_quarters = ((degrees + 45) / 90) % 4;
    m_look.brightness = std::clamp(s.brightness, -255, 255);
    m_look.saturation = std::max(0, s.saturation);
    m_look.contrast = std::max(0, s.contrast);
    m_look.hue = s.hue;
    // Bars are used only in aspect mode 1 with a positive output size; the colour comes from
    // aspectValue.
    if (s.aspectMode == 1 && s.width > 0 && s.height > 0) {
        m_aspectWidth = s.width;
        m_aspectHeight = s.height;
        m_barColor = s.aspectValue;
    }
    // Bars alone set this flag even when the picture already has the output's aspect;
    // leavesUnchanged handles that case per size.
    m_active = m_aspectWidth > 0 || m_shapeWidth > 0 || !m_look.neutral() || m_mirror || m_quarters != 0 || m_crop[0] > 0 || m_crop[1] > 0 || m_crop[2] < 1 || m_crop[3] < 1;
}

// The frames and scaler contexts are created lazily and reused by apply and reshaped, so here they
// may still be null; both free calls accept null.
MainPicture::~MainPicture()
{
    av_frame_free(&m_plain);
    av_frame_free(&m_out);
    av_frame_free(&m_shaped);
    sws_freeContext(m_sws);
    sws_freeContext(m_shapeSws);
}

// Formats whose planes hold whole pixels side by side, which a copy of elements can turn,
// and in YUV when the colours change.
bool MainPicture::transformable(AVPixelFormat format) const
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    // Bit-packed, palette and hardware formats have no byte-addressable elements per pixel to copy
    // one by one.
    if (!d || (d->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)))
        return false;
    // Colours and bars are written in YUV.
    if ((!m_look.neutral() || m_aspectWidth > 0) && !PictureLook::fits(format))
        return false;
    // The scaler reshapes the crop in the picture's own format.
    if (m_shapeWidth > 0 && !(sws_isSupportedInput(format) && sws_isSupportedOutput(format)))
        return false;
    // Quarter turns swap the subsampling of the two directions.
    if (d->log2_chroma_w != d->log2_chroma_h)
        return false;
    // A packed format needs every component to advance by at least one byte from pixel to pixel,
    // or planeSteps would give the element copy no width.
    for (int i = 0; i < d->nb_components; ++i) {
        if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR) && d->comp[i].step < 1)
            return false;
    }
    return true;
}

// Converts the fraction crop to pixels, aligned so that no chroma sample is split, and works out
// the size that the shape stretches it to.
MainPicture::Crop MainPicture::cropOf(int width, int height, AVPixelFormat format) const
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    // These are the chroma subsampling factors; YUV420P gives 2 × 2 and 4:4:4 or an unknown format
    // gives 1 × 1.
    const int stepW = d ? 1 << d->log2_chroma_w : 1, stepH = d ? 1 << d->log2_chroma_h : 1;
    Crop c;
    // Each edge is rounded to the nearest pixel and then down to a chroma step. In 4:2:0, a left
    // edge of 0.1 × 1921 = 192.1 gives 192, and 193 would also give 192.
    c.left = int(std::lround(m_crop[0] * width)) / stepW * stepW;
    c.top = int(std::lround(m_crop[1] * height)) / stepH * stepH;
    // A crop is at least one chroma step in each direction, so it never comes out empty.
    c.width = std::max(stepW, int(std::lround(m_crop[2] * width)) / stepW * stepW);
    c.height = std::max(stepH, int(std::lround(m_crop[3] * height)) / stepH * stepH);
    // Rounding can push the crop past the frame, so it is clipped to what remains right of and
    // below its corner.
    c.width = std::min(c.width, width - c.left);
    c.height = std::min(c.height, height - c.top);
    c.shownWidth = c.width;
    c.shownHeight = c.height;
    if (m_shapeWidth <= 0)
        return c;
    // The crop is stretched to the shape along one direction, never squeezed, so none of its
    // detail is lost; a shape within a chroma step of its own is its own.
    int w = c.width, h = c.height;
    // Compares width/height with the shape's ratio by cross-multiplying in 64 bits, which avoids
    // division and overflow. A 1440×1080 crop with a 16:9 shape has across = 12960 and down =
    // 17280, so its width is stretched to onSteps(1920, 2) = 1920.
    const int64_t across = int64_t(c.width) * m_shapeHeight, down = int64_t(c.height) * m_shapeWidth;
    if (down > across)
        w = onSteps(double(c.height) * m_shapeWidth / m_shapeHeight, stepW);
    else if (across > down)
        h = onSteps(double(c.width) * m_shapeHeight / m_shapeWidth, stepH);
    // A difference of a single chroma step comes from alignment, not from the shape, so the crop
    // then keeps its size and is not rescaled.
    if (std::abs(w - c.width) > stepW || std::abs(h - c.height) > stepH) {
        c.shownWidth = w;
        c.shownHeight = h;
    }
    return c;
}

// Starts from the shown size, swapped for an odd number of quarter turns, then widens or heightens
// it to the bar aspect without ever shrinking it.
void MainPicture::paddedSize(const Crop& c, AVPixelFormat format, int& outWidth, int& outHeight) const
{
    const bool turned = m_quarters % 2 == 1;
    outWidth = turned ? c.shownHeight : c.shownWidth;
    outHeight = turned ? c.shownWidth : c.shownHeight;
    if (m_aspectWidth <= 0)
        return;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    const int stepW = d ? 1 << d->log2_chroma_w : 1, stepH = d ? 1 << d->log2_chroma_h : 1;
    // Compares the aspect by cross-multiplying. across > down means the picture is wider than the
    // output aspect, so bars go above and below; otherwise they go left and right.
    const int64_t across = int64_t(outWidth) * m_aspectHeight, down = int64_t(outHeight) * m_aspectWidth;
    if (across > down) {
        // Adding half the divisor rounds the height to the nearest pixel, and the next line rounds
        // it up to a chroma step.
        const int h = int((int64_t(outWidth) * m_aspectHeight + m_aspectWidth / 2) / m_aspectWidth);
        outHeight = std::max(outHeight, (h + stepH - 1) / stepH * stepH);
    } else if (across < down) {
        // A turned 1080×1920 picture with a 1920×1080 aspect gives (1920 × 1920 + 540) / 1080 =
        // 3413, which rounds up to 3414 in 4:2:0; the width becomes max(1080, 3414).
        const int w = int((int64_t(outHeight) * m_aspectWidth + m_aspectHeight / 2) / m_aspectHeight);
        outWidth = std::max(outWidth, (w + stepW - 1) / stepW * stepW);
    }
}

void MainPicture::outputSize(int width, int height, AVPixelFormat format, int& outWidth, int& outHeight) const
{
    // Sizes are computed in the format apply actually works in, and untransformable input is
    // converted to YUV444P there.
    if (!transformable(format))
        format = AV_PIX_FMT_YUV444P;
    paddedSize(cropOf(width, height, format), format, outWidth, outHeight);
}

// Only a shape or bars can remain once the checks below pass, and those leave the picture
// unchanged exactly when the predicted size equals its own.
bool MainPicture::leavesUnchanged(int width, int height, AVPixelFormat format) const
{
    if (!m_active)
        return true;
    if (!m_look.neutral() || m_mirror || m_quarters != 0 || m_crop[0] > 0 || m_crop[1] > 0 || m_crop[2] < 1 || m_crop[3] < 1)
        return false;
    int w = 0, h = 0;
    outputSize(width, height, format, w, h);
    return w == width && h == height;
}

// The bars' colour in limited-range BT.601, the pictures' own.
void MainPicture::fillBars(AVFrame* f) const
{
    // Reads the colour as 0xRRGGBB from the low 24 bits and ignores the top byte. Black gives Y =
    // 16 and U = V = 128.
    const int r = (m_barColor >> 16) & 0xFF, g = (m_barColor >> 8) & 0xFF, b = m_barColor & 0xFF;
    const int y = int(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    const int u = int(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    const int v = int(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
    // A fourth plane, which is alpha, is set fully opaque.
    const int values[4] = {y, u, v, 255};
    // Each row of each plane is set to one byte value across its sample width. Chroma widths and
    // heights round up, so 1081 pixels at 4:2:0 gives 541 chroma samples.
    for (int p = 0; p < av_pix_fmt_count_planes(AVPixelFormat(f->format)) && p < 4; ++p) {
        const bool chroma = p == 1 || p == 2;
        const int w = chroma ? AV_CEIL_RSHIFT(f->width, d->log2_chroma_w) : f->width;
        const int h = chroma ? AV_CEIL_RSHIFT(f->height, d->log2_chroma_h) : f->height;
        for (int row = 0; row < h; ++row)
            std::memset(f->data[p] + ptrdiff_t(row) * f->linesize[p], values[p], size_t(w));
    }
}

// Scales only the cut region to the shown size, in the frame's own format, so the later copy sees
// a frame that is exactly the crop.
AVFrame* MainPicture::reshaped(const AVFrame* frame, const Crop& c)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    // The cached call reuses the previous context while the sizes and format stay the same and
    // replaces it otherwise.
    m_shapeSws = sws_getCachedContext(m_shapeSws, c.width, c.height, format, c.shownWidth, c.shownHeight, format,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_shapeSws)
        return nullptr;
    if (!m_shaped)
        m_shaped = av_frame_alloc();
    if (!m_shaped)
        return nullptr;
    // Drops the previous call's buffer, which is why an earlier result becomes invalid.
    av_frame_unref(m_shaped);
    m_shaped->format = format;
    m_shaped->width = c.shownWidth;
    m_shaped->height = c.shownHeight;
    if (av_frame_get_buffer(m_shaped, 0) < 0)
        return nullptr;
    // Copies the source's properties, such as its timestamps, onto the new frame.
    av_frame_copy_props(m_shaped, frame);
    int planeStep[4] = {0, 0, 0, 0};
    planeSteps(d, planeStep);
    const uint8_t* cut[4] = {nullptr, nullptr, nullptr, nullptr};
    // Points each plane at the crop's top-left corner. Chroma planes are offset by the subsampled
    // position, while planar RGB planes are full size and so are not shifted.
    for (int p = 0; p < av_pix_fmt_count_planes(format) && p < 4; ++p) {
        const bool chroma = (p == 1 || p == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        const int sx = chroma ? d->log2_chroma_w : 0, sy = chroma ? d->log2_chroma_h : 0;
        cut[p] = frame->data[p] + ptrdiff_t(c.top >> sy) * frame->linesize[p] + ptrdiff_t(c.left >> sx) * planeStep[p];
    }
    // The source line sizes still apply because the cut pointers lie inside the source planes;
    // only c.height rows are read.
    sws_scale(m_shapeSws, cut, frame->linesize, 0, c.height, m_shaped->data, m_shaped->linesize);
    return m_shaped;
}

// Runs the whole transform on one frame and returns m_out, which is overwritten by the next call;
// any failed allocation or scaler returns null.
AVFrame* MainPicture::apply(const AVFrame* in)
{
    const AVFrame* frame = in;
    // Point sampling at the same size turns an untransformable format into YUV444P, which every
    // later step can handle pixel by pixel.
    if (!transformable(AVPixelFormat(in->format))) {
        m_sws = sws_getCachedContext(m_sws, in->width, in->height, AVPixelFormat(in->format), in->width, in->height,
                                     AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!m_sws)
            return nullptr;
        if (!m_plain)
            m_plain = av_frame_alloc();
        if (!m_plain)
            return nullptr;
        av_frame_unref(m_plain);
        m_plain->format = AV_PIX_FMT_YUV444P;
        m_plain->width = in->width;
        m_plain->height = in->height;
        if (av_frame_get_buffer(m_plain, 0) < 0)
            return nullptr;
        sws_scale(m_sws, in->data, in->linesize, 0, in->height, m_plain->data, m_plain->linesize);
        av_frame_copy_props(m_plain, in);
        frame = m_plain;
    }
    const AVPixelFormat format = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    Crop c = cropOf(frame->width, frame->height, format);
    // After reshaping, the new frame is exactly the shown crop, so the crop becomes the whole
    // frame at the origin.
    if (c.shownWidth != c.width || c.shownHeight != c.height) {
        frame = reshaped(frame, c);
        if (!frame)
            return nullptr;
        c = Crop{0, 0, c.shownWidth, c.shownHeight, c.shownWidth, c.shownHeight};
    }
    if (!m_out)
        m_out = av_frame_alloc();
    if (!m_out)
        return nullptr;
    // Releases the previous output before its fields are set for this frame's size.
    av_frame_unref(m_out);
    m_out->format = format;
    paddedSize(c, format, m_out->width, m_out->height);
    if (av_frame_get_buffer(m_out, 0) < 0)
        return nullptr;
    av_frame_copy_props(m_out, frame);
    const bool turned = m_quarters % 2 == 1;
    // This is the picture's size after the turn, which is the area the bars surround.
    const int pictureW = turned ? c.height : c.width, pictureH = turned ? c.width : c.height;
    // The picture sits in the middle of the bars, on whole chroma samples.
    const int barX = (m_out->width - pictureW) / 2 >> d->log2_chroma_w << d->log2_chroma_w;
    const int barY = (m_out->height - pictureH) / 2 >> d->log2_chroma_h << d->log2_chroma_h;
    // Bars are painted only when there is space around the picture; the picture then overwrites
    // the middle.
    if (m_out->width != pictureW || m_out->height != pictureH)
        fillBars(m_out);

    int planeStep[4] = {0, 0, 0, 0};
    planeSteps(d, planeStep);
    const int planes = av_pix_fmt_count_planes(format);
    for (int p = 0; p < planes; ++p) {
        const bool chroma = (p == 1 || p == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        const int sx = chroma ? d->log2_chroma_w : 0, sy = chroma ? d->log2_chroma_h : 0;
        const int step = planeStep[p];
        const int left = c.left >> sx, top = c.top >> sy;
        // Uses ceiling division so that an odd luma size keeps its last chroma column and row.
        const int w = AV_CEIL_RSHIFT(c.width, sx), h = AV_CEIL_RSHIFT(c.height, sy);
        const uint8_t* src = frame->data[p];
        const int srcLine = frame->linesize[p];
        const int dstLine = m_out->linesize[p];
        // The destination starts at the bar offset, measured in this plane's samples and bytes.
        uint8_t* dst = m_out->data[p] + ptrdiff_t(barY >> sy) * dstLine + ptrdiff_t(barX >> sx) * step;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = src + ptrdiff_t(top + y) * srcLine + ptrdiff_t(left) * step;
            for (int x = 0; x < w; ++x) {
                // Mirror first, then turn clockwise.
                const int mx = m_mirror ? w - 1 - x : x;
                // These are clockwise turns of the mirrored position. With w = 4 and h = 2, one
                // quarter turn sends (0,0) to (1,0), so the top-left pixel lands at the top-right
                // of the 2-wide result.
                int ox = mx, oy = y;
                switch (m_quarters) {
                case 1: ox = h - 1 - y; oy = mx; break;
                case 2: ox = w - 1 - mx; oy = h - 1 - y; break;
                case 3: ox = y; oy = w - 1 - mx; break;
                default: break;
                }
                // Copies one whole element of step bytes, so a packed pixel moves with all of its
                // components together.
                std::memcpy(dst + ptrdiff_t(oy) * dstLine + ptrdiff_t(ox) * step, row + ptrdiff_t(x) * step, size_t(step));
            }
        }
    }
    if (!m_look.neutral()) {
        // The picture takes the look, the bars keep their colour.
        AVFrame view{};
        view.format = m_out->format;
        view.width = pictureW;
        view.height = pictureH;
        for (int p = 0; p < planes && p < AV_NUM_DATA_POINTERS; ++p) {
            const bool chroma = p == 1 || p == 2;
            const int sx = chroma ? d->log2_chroma_w : 0, sy = chroma ? d->log2_chroma_h : 0;
            view.linesize[p] = m_out->linesize[p];
            view.data[p] = m_out->data[p] + ptrdiff_t(barY >> sy) * m_out->linesize[p] + ptrdiff_t(barX >> sx) * planeStep[p];
        }
        m_look.apply(&view);
    }
    return m_out;
}

} // namespace codrava
