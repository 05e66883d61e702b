// Text mask motions: a text layer rolls, turns like a pinwheel, splits, drops, zooms or
// evaporates in or out through the mask, drawn only inside the text's own box (the bounding box
// of the turned layer, clipped to the frame). The layer's x and y are the box centre here.
// Every drawn pixel is written, never multiplied, whatever earlier motioners left in it.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/WMMaskRule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const double kPi = 3.141592654;

// The text box in mask pixels, and the part of it that lies in the frame.
struct TextBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int firstColumn = 0; // clipped, inclusive
    int endColumn = 0;   // clipped, exclusive
    int firstRow = 0;
    int endRow = 0;

    bool empty() const { return firstColumn >= endColumn || firstRow >= endRow; }
};

struct MaskView
{
    uint8_t* bytes;
    int stride;

    uint8_t* row(int r) const { return bytes + static_cast<std::ptrdiff_t>(r) * stride; }
};

void fillBox(const MaskView& mask, const TextBox& box, uint8_t value)
{
    for (int r = box.firstRow; r < box.endRow; ++r)
        std::fill(mask.row(r) + box.firstColumn, mask.row(r) + box.endColumn, value);
}

// Roll: a hand pivoting a tenth of the box width left of the box, on its bottom line, turns
// from vertical to horizontal with a 20-degree soft edge.
void rollClockwise(const MaskView& mask, const TextBox& box, double p, bool enter)
{
    const double hand = 90 * p;
    const int64_t pivotColumn = static_cast<int64_t>(box.left) - WMMaskRule::TruncToInt(box.width * 0.1);
    const int64_t bottom = static_cast<int64_t>(box.top) + box.height;
    for (int r = box.firstRow; r < box.endRow; ++r) {
        uint8_t* line = mask.row(r);
        const double below = static_cast<double>(bottom - r);
        for (int c = box.firstColumn; c < box.endColumn; ++c) {
            const double h = static_cast<double>(c - pivotColumn);
            const double angle = std::atan(h / below) * 180 / kPi;
            int v;
            if (angle < hand)
                v = enter ? 255 : 0;
            else if (angle > hand + 20)
                v = enter ? 0 : 255;
            else if (enter)
                v = WMMaskRule::TruncToInt((angle - hand) * 255 / -20 + 255);
            else
                v = WMMaskRule::TruncToInt((angle - hand) * 255 / 20);
            line[c] = static_cast<uint8_t>(v);
        }
    }
}

// Pinwheel: two lines through the box centre turn a quarter turn each way, opening four
// blades. The exit pattern is the exact complement of the enter pattern.
void pinwheel(const MaskView& mask, const TextBox& box, double p, bool enter)
{
    if (p < 0.0001) {
        fillBox(mask, box, enter ? 0 : 255);
        return;
    }
    if (std::fabs(p - 1) < 0.0001) {
        fillBox(mask, box, enter ? 255 : 0);
        return;
    }
    const int64_t cx = static_cast<int64_t>(box.left) + box.width / 2;
    const int64_t cy = static_cast<int64_t>(box.top) + box.height / 2;
    const double t1 = std::tan(-kPi * p * 0.5);
    const double t2 = std::tan((1 - p) * kPi * 0.5);
    for (int r = box.firstRow; r < box.endRow; ++r) {
        const double dy = static_cast<double>(r - cy);
        const int64_t x1 = WMMaskRule::TruncToInt(dy / t1 + static_cast<double>(cx));
        const int64_t x2 = WMMaskRule::TruncToInt(dy / t2 + static_cast<double>(cx));
        const int64_t lo = std::min(x1, x2);
        const int64_t hi = std::max(x1, x2);
        const bool upperRule = (r < cy) == enter;
        uint8_t* line = mask.row(r);
        for (int c = box.firstColumn; c < box.endColumn; ++c) {
            const bool shown = upperRule ? (c >= lo && (c < cx || c >= hi)) : (c < lo || (c >= cx && c < hi));
            line[c] = shown ? 255 : 0;
        }
    }
}

// Skew split: a slit along a line rising about 30 degrees to the right opens across the box,
// its edges ramping over F rows. F is at least one row, a hard edge on frames too small for a
// soft one.
void skewSplit(const MaskView& mask, const TextBox& box, int frameWidth, int frameHeight, double p, bool enter)
{
    const int64_t edge = std::max(1, WMMaskRule::TruncToInt(std::min(frameWidth, frameHeight) * 0.04));
    const int halfWidth = box.width / 2;
    const int halfHeight = box.height / 2;
    const int64_t opening = WMMaskRule::TruncToInt((halfHeight + WMMaskRule::TruncToInt(halfWidth * 0.58)) * p);
    for (int c = box.firstColumn; c < box.endColumn; ++c) {
        const int64_t centre =
            WMMaskRule::TruncToInt(box.top + halfHeight + (static_cast<double>(c) - box.left - halfWidth) * -0.58);
        const int64_t upper = centre - opening;
        const int64_t lower = centre + opening;
        int64_t innerUpper = upper + edge;
        int64_t innerLower = lower - edge;
        if (innerLower < innerUpper)
            innerUpper = innerLower = centre;
        for (int r = box.firstRow; r < box.endRow; ++r) {
            double shown; // how far the slit shows this pixel, 0 to 255
            if (r < upper || r >= lower)
                shown = 0;
            else if (r < innerUpper)
                shown = 255.0 * static_cast<double>(r - upper) / static_cast<double>(edge);
            else if (r < innerLower)
                shown = 255;
            else
                shown = 255.0 * static_cast<double>(lower - r) / static_cast<double>(edge);
            mask.row(r)[c] = static_cast<uint8_t>(enter ? static_cast<int>(shown) : static_cast<int>(255 - shown));
        }
    }
}

// Shares of the window in which the six strips of "Drop" move, the first strip the longest.
const double kDropShares[6] = {0.2857142857142857,  0.23809523809523808, 0.19047619047619047,
                               0.14285714285714285, 0.09523809523809523, 0.047619047619047616};

void fillRows(const MaskView& mask, const TextBox& box, int64_t from, int64_t to, uint8_t value)
{
    const int first = static_cast<int>(std::max<int64_t>(from, box.firstRow));
    const int end = static_cast<int>(std::min<int64_t>(to, box.endRow));
    for (int r = first; r < end; ++r)
        std::fill(mask.row(r) + box.firstColumn, mask.row(r) + box.endColumn, value);
}

// Drop: the box falls into six strips of bh div 6 rows; one strip moves at a time, during its
// own share of the window. Entering strips fall from above and pile up from the bottom;
// leaving ones fall out at the bottom, the lowest first.
void drop(const MaskView& mask, const TextBox& box, double p, bool enter)
{
    const int64_t strip = box.height / 6;
    const int64_t top = box.top;
    const int64_t bottom = top + box.height;
    double rest = p;
    int moving = 0;
    for (; moving < 6; ++moving) {
        const double share = kDropShares[enter ? moving : 5 - moving];
        if (rest < share)
            break;
        rest -= share;
    }
    if (moving == 6) {
        // Past the last share (p = 1 leaves a remainder of about 5.55e-17).
        if (!enter)
            fillBox(mask, box, 0);
        return;
    }
    const double f = rest / kDropShares[enter ? moving : 5 - moving];
    if (enter) {
        const int64_t landed = moving * strip;
        const int64_t stripBottom = WMMaskRule::TruncToInt((box.height - landed) * f + top);
        const int64_t stripTop = std::max(stripBottom - strip, top);
        fillRows(mask, box, top, stripTop, 0);
        fillRows(mask, box, stripTop, stripBottom, 255);
        fillRows(mask, box, stripBottom, bottom - landed, 0);
        fillRows(mask, box, bottom - landed, bottom, 255);
    } else {
        const int64_t kept = (5 - moving) * strip;
        const int64_t stripTop = WMMaskRule::TruncToInt((box.height - kept) * f + top + kept);
        const int64_t stripBottom = box.height > 5 ? stripTop + strip : stripTop;
        fillRows(mask, box, top, top + kept, 255);
        fillRows(mask, box, top + kept, stripTop, 0);
        fillRows(mask, box, stripTop, stripBottom, 255);
        fillRows(mask, box, stripBottom, bottom, 0);
    }
}

// Round zoom: a disc with a soft rim of F pixels grows from the box centre until it reaches F
// past the corners. F is at least one pixel, a hard rim on frames too small for a soft one.
void roundZoomIn(const MaskView& mask, const TextBox& box, int frameWidth, int frameHeight, double p, bool enter)
{
    const int edge = std::max(1, WMMaskRule::TruncToInt(std::min(frameWidth, frameHeight) * 0.08));
    const float halfDiagonal = std::sqrt(static_cast<float>(box.width / 2) * static_cast<float>(box.width / 2) +
                                         static_cast<float>(box.height / 2) * static_cast<float>(box.height / 2));
    const int64_t radius = WMMaskRule::TruncToInt(p * WMMaskRule::TruncToInt(halfDiagonal + edge));
    const uint64_t outer = static_cast<uint64_t>(radius * radius);
    const int64_t innerRadius = std::max<int64_t>(0, radius - edge);
    const uint64_t inner = static_cast<uint64_t>(innerRadius * innerRadius);
    const int64_t cx = box.left + box.width / 2;
    const int64_t cy = box.top + box.height / 2;
    for (int r = box.firstRow; r < box.endRow; ++r) {
        uint8_t* line = mask.row(r);
        const int64_t dy = r - cy;
        for (int c = box.firstColumn; c < box.endColumn; ++c) {
            const int64_t dx = c - cx;
            // Unsigned, as the rule compares it; no layer of a sane size comes near wrapping.
            const uint64_t d2 = static_cast<uint64_t>(dx) * static_cast<uint64_t>(dx) +
                                static_cast<uint64_t>(dy) * static_cast<uint64_t>(dy);
            float shown; // 0 outside the disc, 255 inside its rim
            if (d2 > outer)
                shown = 0;
            else if (d2 < inner)
                shown = 255;
            else
                shown = std::min(255.0f, static_cast<float>(radius - static_cast<int64_t>(std::sqrt(static_cast<float>(d2)))) /
                                             static_cast<float>(edge) * 255.0f);
            line[c] = static_cast<uint8_t>(enter ? static_cast<int>(shown) : static_cast<int>(255.0f - shown));
        }
    }
}

// The turned box is computed in int: a layer far beyond any frame is brought within a range
// where that cannot overflow (it stays far beyond the frame).
int turnable(int v)
{
    return std::clamp(v, -(1 << 28), 1 << 28);
}

// The box in mask pixels: the layer's rectangle about its centre (x, y), or the bounding box
// of the turned layer, then clipped to the mask.
TextBox textBox(CWatermarkMotioner& motioner, const WM_MN::WMMotionChangeParam& r)
{
    const int W = r.maskWidth;
    const int H = r.maskHeight;
    TextBox box;
    box.left = WMMaskRule::TruncToInt((r.x - r.width / 2) * W + 0.5);
    box.top = WMMaskRule::TruncToInt((r.y - r.height / 2) * H + 0.5);
    box.width = WMMaskRule::TruncToInt(r.width * W + 0.5);
    box.height = WMMaskRule::TruncToInt(r.height * H + 0.5);
    if (r.angle % 360 != 0)
        motioner.GetRotatedOutRect(turnable(box.left), turnable(box.top), turnable(box.width), turnable(box.height),
                                   r.angle, box.left, box.top, box.width, box.height);
    const auto clip = [](int64_t v, int limit) { return static_cast<int>(std::clamp<int64_t>(v, 0, std::max(limit, 0))); };
    box.firstColumn = clip(box.left, W);
    box.endColumn = clip(static_cast<int64_t>(box.left) + box.width, W);
    box.firstRow = clip(box.top, H);
    box.endRow = clip(static_cast<int64_t>(box.top) + box.height, H);
    return box;
}

enum class TextMask { Roll, Pinwheel, SkewSplit, Drop, RoundZoom };

void drawTextMask(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& r, TextMask shape, bool enter)
{
    if (!r.mask)
        return;
    r.maskUsed = true;
    const TextBox box = textBox(motioner, r);
    if (box.empty())
        return;
    const MaskView mask{r.mask, r.maskStride};
    // One period less its last frame; a period of one frame or less is complete at once.
    const double p = motioner.ContinuousProgress();
    switch (shape) {
    case TextMask::Roll:
        rollClockwise(mask, box, p, enter);
        break;
    case TextMask::Pinwheel:
        pinwheel(mask, box, p, enter);
        break;
    case TextMask::SkewSplit:
        skewSplit(mask, box, r.maskWidth, r.maskHeight, p, enter);
        break;
    case TextMask::Drop:
        drop(mask, box, p, enter);
        break;
    case TextMask::RoundZoom:
        roundZoomIn(mask, box, r.maskWidth, r.maskHeight, p, enter);
        break;
    }
}

// The shape picture covers the layer's box, or the bounding box of the turned layer, in frame
// fractions about the layer's centre.
void placeMaskPicture(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& r)
{
    double sw = r.width;
    double sh = r.height;
    double sx = r.x - sw / 2;
    double sy = r.y - sh / 2;
    const int W = r.maskWidth;
    const int H = r.maskHeight;
    if (r.angle % 360 != 0 && W > 0 && H > 0) {
        int outX = 0, outY = 0, outW = 0, outH = 0;
        motioner.GetRotatedOutRect(turnable(WMMaskRule::TruncToInt(sx * W + 0.5)),
                                   turnable(WMMaskRule::TruncToInt(sy * H + 0.5)),
                                   turnable(WMMaskRule::TruncToInt(sw * W + 0.5)),
                                   turnable(WMMaskRule::TruncToInt(sh * H + 0.5)), r.angle, outX, outY, outW, outH);
        sw = static_cast<double>(outW) / W;
        sh = static_cast<double>(outH) / H;
        sx = r.x - sw / 2;
        sy = r.y - sh / 2;
    }
    r.maskOffsetX = sx;
    r.maskOffsetY = sy;
    r.maskScaleX = sw;
    r.maskScaleY = sh;
}

} // namespace

void CWatermarkMotioner::RollClockwiseEnter()
{
    drawTextMask(*this, m_param.result, TextMask::Roll, true);
}

void CWatermarkMotioner::RollClockwiseExit()
{
    drawTextMask(*this, m_param.result, TextMask::Roll, false);
}

void CWatermarkMotioner::TextTestMotion2()
{
    RollClockwiseExit();
}

void CWatermarkMotioner::PinwheelEnter()
{
    drawTextMask(*this, m_param.result, TextMask::Pinwheel, true);
}

void CWatermarkMotioner::PinwheelExit()
{
    drawTextMask(*this, m_param.result, TextMask::Pinwheel, false);
}

void CWatermarkMotioner::SkewSplitEnter()
{
    drawTextMask(*this, m_param.result, TextMask::SkewSplit, true);
}

void CWatermarkMotioner::SkewSplitExit()
{
    drawTextMask(*this, m_param.result, TextMask::SkewSplit, false);
}

void CWatermarkMotioner::DropEnter()
{
    drawTextMask(*this, m_param.result, TextMask::Drop, true);
}

void CWatermarkMotioner::DropExit()
{
    drawTextMask(*this, m_param.result, TextMask::Drop, false);
}

void CWatermarkMotioner::RoundZoomInEnter()
{
    drawTextMask(*this, m_param.result, TextMask::RoundZoom, true);
}

void CWatermarkMotioner::RoundZoomInExit()
{
    drawTextMask(*this, m_param.result, TextMask::RoundZoom, false);
}

void CWatermarkMotioner::EvaporateEnter()
{
    if (!m_param.result.mask)
        return;
    InsideMaskAddEnter();
    placeMaskPicture(*this, m_param.result);
}

void CWatermarkMotioner::EvaporateExit()
{
    if (!m_param.result.mask)
        return;
    InsideMaskAddExit();
    placeMaskPicture(*this, m_param.result);
}
