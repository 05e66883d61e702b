/*
 * Holds one libass library and renderer, set up on first need and reused for every track, font and
 * frame. render returns libass's image list for a track at a given time, setting frame size and
 * line spacing only when they change. blend lays those images onto a YUV 4:2:0 or BGRA frame, and
 * bounds gives the box of their drawn pixels. The images belong to the renderer and last until its
 * next render.
 */
#include "platform/codec/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace codrava {

namespace {

// Message callback that drops every libass log line.
void quiet(int, const char*, va_list, void*) {}

struct Yuv {
    int y, u, v;
};

Yuv yuvOf(uint32_t rgba, int colorSpace, bool fullRange)
{
    // libass colours are RGBA with R in the top byte; colour space 1 takes BT.709 weights, any
    // other value BT.601. Limited range puts luma in 16..235 and chroma around 128: white gives Y
    // 235, or 255 at full range, with U = V = 128.
    const double r = (rgba >> 24) & 0xFF, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
    const double kr = colorSpace == 1 ? 0.2126 : 0.299, kb = colorSpace == 1 ? 0.0722 : 0.114;
    const double luma = kr * r + (1 - kr - kb) * g + kb * b;
    const double cb = (b - luma) / (2 * (1 - kb)), cr = (r - luma) / (2 * (1 - kr));
    auto clip = [](double v) { return std::clamp(int(v + 0.5), 0, 255); };
    if (fullRange)
        return {clip(luma), clip(128 + cb), clip(128 + cr)};
    return {clip(16 + luma * 219 / 255), clip(128 + cb * 224 / 255), clip(128 + cr * 224 / 255)};
}

// under and over mixed by an opacity a of 0..255.
inline uint8_t mixed(int under, int over, int a) { return uint8_t(((under * (255 - a) + over * a + 128) * 257) >> 16); }

inline bool emptyRun(const unsigned char* p)
{
    // Reads eight bytes at once; memcpy allows any alignment, and the caller makes sure eight
    // bytes are there.
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes == 0;
}

// A picture's part that lies on the frame.
struct Span {
    int x0, y0, x1, y1;
};

Span spanOf(const ASS_Image* im, int width, int height)
{
    return {std::max(0, im->dst_x), std::max(0, im->dst_y), std::min(width, im->dst_x + im->w),
            std::min(height, im->dst_y + im->h)};
}

} // namespace

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer()
{
    if (m_renderer)
        ass_renderer_done(m_renderer);
    if (m_library)
        ass_library_done(m_library);
}

bool TextRenderer::ready()
{
    // The set-up is tried once: after a failure, every later call returns false without trying
    // again.
    if (m_tried)
        return m_renderer != nullptr;
    m_tried = true;
    m_library = ass_library_init();
    if (!m_library)
        return false;
    ass_set_message_cb(m_library, quiet, nullptr);
    m_renderer = ass_renderer_init(m_library);
    if (!m_renderer)
        return false;
    ass_set_fonts(m_renderer, nullptr, nullptr, ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    return true;
}

ASS_Track* TextRenderer::newTrack()
{
    return ready() ? ass_new_track(m_library) : nullptr;
}

void TextRenderer::addFontFile(const std::string& path)
{
    // The path is recorded before reading, so a file that cannot be read, is empty or exceeds 64
    // MiB is not tried again.
    if (path.empty() || !ready() || !m_fontFiles.insert(path).second)
        return;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty() || data.size() > (64u << 20))
        return;
    ass_add_font(m_library, path.c_str(), data.data(), int(data.size()));
    // Fonts given after the font set-up are found only once it runs again.
    ass_set_fonts(m_renderer, nullptr, nullptr, ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
}

ASS_Image* TextRenderer::render(ASS_Track* track, int width, int height, long long ms, double lineSpacing)
{
    if (!track || width <= 0 || height <= 0 || !ready())
        return nullptr;
    // Frame size and line spacing are set only when they differ from the last render's.
    if (width != m_width || height != m_height) {
        ass_set_frame_size(m_renderer, width, height);
        m_width = width;
        m_height = height;
    }
    if (lineSpacing != m_lineSpacing) {
        ass_set_line_spacing(m_renderer, lineSpacing);
        m_lineSpacing = lineSpacing;
    }
    int changed = 0;
    return ass_render_frame(m_renderer, track, ms, &changed);
}

bool TextRenderer::canBlend(int pixelFormat)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVA420P:
    case AV_PIX_FMT_BGRA:
        return true;
    default:
        return false;
    }
}

bool TextRenderer::blend(AVFrame* frame, const ASS_Image* images, int alpha, int colorSpace, const uint8_t* coverage, int stride)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    if (!canBlend(format))
        return false;
    alpha = std::clamp(alpha, 0, 255);
    const int W = frame->width, H = frame->height;
    const bool fullRange = format == AV_PIX_FMT_YUVJ420P || frame->color_range == AVCOL_RANGE_JPEG;
    for (const ASS_Image* im = images; im && alpha > 0; im = im->next) {
        // A bitmap value v shows with opacity (v x k + 32768) >> 16, 0..255.
        const int scale = (255 - int(im->color & 0xFF)) * alpha;
        // The colour's low byte is transparency, so scale = opacity x alpha is at most 65025, and
        // k rescales it to at most 65536. Example: an opaque colour at alpha 128 gives k = 32897,
        // so a bitmap value 255 shows at (255 x 32897 + 32768) >> 16 = 128.
        const uint32_t k = uint32_t((uint64_t(scale) * 65536 + 32512) / 65025);
        const Span s = spanOf(im, W, H);
        // Images that are wholly off the frame or fully transparent are skipped.
        if (k == 0 || s.x0 >= s.x1 || s.y0 >= s.y1)
            continue;
        // Under a coverage grid the bitmap's visible part is copied with the grid applied.
        const unsigned char* bitmap = im->bitmap + (s.y0 - im->dst_y) * im->stride + (s.x0 - im->dst_x);
        int bitmapStride = im->stride;
        std::vector<unsigned char> covered;
        if (coverage) {
            // Each visible bitmap byte is multiplied by the coverage byte at the same frame pixel
            // and divided by 255 with rounding; coverage is indexed from the frame origin with its
            // own stride.
            const int w = s.x1 - s.x0;
            covered.resize(size_t(w) * size_t(s.y1 - s.y0) + 8);
            for (int y = s.y0; y < s.y1; ++y) {
                const unsigned char* from = bitmap + (y - s.y0) * im->stride;
                const uint8_t* under = coverage + size_t(y) * size_t(stride) + s.x0;
                unsigned char* to = covered.data() + size_t(y - s.y0) * size_t(w);
                for (int x = 0; x < w; ++x)
                    to[x] = uint8_t(((from[x] * under[x] + 128) * 257) >> 16);
            }
            bitmap = covered.data();
            bitmapStride = w;
        }
        // Rows are offset by -x0 so they are indexed by frame x.
        auto row = [&](int y) { return bitmap + (y - s.y0) * bitmapStride - s.x0; };
        if (format == AV_PIX_FMT_BGRA) {
            // BGRA bytes run blue, green, red, alpha, so the colour goes in that order and the
            // alpha byte is raised toward 255.
            const int c[3] = {int((im->color >> 8) & 0xFF), int((im->color >> 16) & 0xFF), int(im->color >> 24)};
            for (int y = s.y0; y < s.y1; ++y) {
                const unsigned char* b = row(y);
                uint8_t* d = frame->data[0] + y * frame->linesize[0];
                for (int x = s.x0; x < s.x1; ++x) {
                    if (!b[x])
                        continue;
                    const int a = int((b[x] * k + 32768) >> 16);
                    uint8_t* p = d + 4 * x;
                    for (int i = 0; i < 3; ++i)
                        p[i] = mixed(p[i], c[i], a);
                    p[3] = mixed(p[3], 255, a);
                }
            }
            continue;
        }
        const Yuv c = yuvOf(im->color, colorSpace, fullRange);
        const bool withAlpha = format == AV_PIX_FMT_YUVA420P;
        // Turned and scaled text leaves most of a bitmap empty: empty runs are passed eight
        // pixels at a time.
        for (int y = s.y0; y < s.y1; ++y) {
            const unsigned char* b = row(y);
            uint8_t* d = frame->data[0] + y * frame->linesize[0];
            // With an alpha plane, every drawn luma pixel also raises its alpha toward 255.
            uint8_t* da = withAlpha ? frame->data[3] + y * frame->linesize[3] : nullptr;
            for (int x = s.x0; x < s.x1;) {
                // The run check reads eight bytes only when x + 8 stays within the span's row.
                if (x + 8 <= s.x1 && emptyRun(b + x)) {
                    x += 8;
                    continue;
                }
                if (b[x]) {
                    const int a = int((b[x] * k + 32768) >> 16);
                    d[x] = mixed(d[x], c.y, a);
                    if (da)
                        da[x] = mixed(da[x], 255, a);
                }
                ++x;
            }
        }
        // Each chroma sample takes the mean opacity of the four pixels it covers.
        for (int cy = s.y0 / 2; cy <= (s.y1 - 1) / 2; ++cy) {
            // Rows outside the span are left out, and pixels outside it count as 0 in a sum that
            // is still divided by 4.
            const unsigned char* b0 = 2 * cy >= s.y0 ? row(2 * cy) : nullptr;
            const unsigned char* b1 = 2 * cy + 1 < s.y1 ? row(2 * cy + 1) : nullptr;
            uint8_t* du = frame->data[1] + cy * frame->linesize[1];
            uint8_t* dv = frame->data[2] + cy * frame->linesize[2];
            for (int cx = s.x0 / 2; cx <= (s.x1 - 1) / 2;) {
                const int left = 2 * cx, right = 2 * cx + 1;
                // Eight empty pixels in both rows skip four chroma samples at once.
                if (left >= s.x0 && left + 8 <= s.x1 && (!b0 || emptyRun(b0 + left)) && (!b1 || emptyRun(b1 + left))) {
                    cx += 4;
                    continue;
                }
                const bool hasLeft = left >= s.x0, hasRight = right < s.x1;
                int sum = 0;
                if (b0)
                    sum += (hasLeft ? b0[left] : 0) + (hasRight ? b0[right] : 0);
                if (b1)
                    sum += (hasLeft ? b1[left] : 0) + (hasRight ? b1[right] : 0);
                if (sum) {
                    // Adding 131072 and shifting by 18 divides by four and by 65536 with rounding:
                    // four 255s with k 65536 give 255.
                    const int a = int((uint32_t(sum) * k + 131072) >> 18);
                    du[cx] = mixed(du[cx], c.u, a);
                    dv[cx] = mixed(dv[cx], c.v, a);
                }
                ++cx;
            }
        }
    }
    // True for any drawable format, even when nothing was drawn.
    return true;
}

bool TextRenderer::bounds(const ASS_Image* images, int box[4])
{
    bool any = false;
    for (const ASS_Image* im = images; im; im = im->next) {
        // Shadows are left out, so the box holds the text and its outline.
        if (im->type == ASS_Image::IMAGE_TYPE_SHADOW)
            continue;
        for (int y = 0; y < im->h; ++y) {
            const unsigned char* row = im->bitmap + y * im->stride;
            for (int x = 0; x < im->w; ++x) {
                if (!row[x])
                    continue;
                const int px = im->dst_x + x, py = im->dst_y + y;
                if (!any) {
                    box[0] = box[2] = px;
                    box[1] = box[3] = py;
                    any = true;
                }
                box[0] = std::min(box[0], px);
                box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px);
                box[3] = std::max(box[3], py);
            }
        }
    }
    if (any) {
        // The right and bottom edges become exclusive; the box is in frame pixels and may run past
        // the frame or below 0. With no pixel drawn, the box is left untouched.
        ++box[2];
        ++box[3];
    }
    return any;
}

} // namespace codrava
