/*
 * Lays out the block grid, splits a transition window into overlapping per-block slots, and paints
 * each block's mask pixels for one frame. The constructor fixes size and counts; the edge methods
 * derive each rectangle from them, and Paint picks every block's phase from starts and length
 * before writing its rows through the mask rules.
 */
#include "effects/motion/WMBlockGrid.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionChangeParam.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds up for positive operands: 100 / 8 gives 13.
int ceilDiv(int n, int d)
{
    return n / d + (n % d ? 1 : 0);
}

// Whole microseconds of a non-negative double, saturating far beyond any window.
std::int64_t wholeMicroseconds(double v)
{
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    if (!(v > 0))
        return 0;
    return v >= kLimit ? std::int64_t(kLimit) : std::int64_t(v);
}

} // namespace

WMBlockGrid::WMBlockGrid(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
{
    // 1920 × 1080 gives size 240, 8 columns and 5 rows; a long side under 8 leaves size 0 and one
    // frame-sized block.
    if (m_width > m_height) {
        if (m_width < 8)
            return;
        m_size = ceilDiv(m_width, 8);
        m_columns = 8;
        m_rows = ceilDiv(m_height, m_size);
    } else {
        if (m_height < 8)
            return;
        m_size = ceilDiv(m_height, 8);
        m_rows = 8;
        m_columns = ceilDiv(m_width, m_size);
    }
}

// The last strip takes what is left of the side; for some sides the 8 strips of the rounded-up
// size reach past the frame, and those blocks are cut at the edge or vanish.
int WMBlockGrid::left(int column) const
{
    return std::min(column * m_size, m_width);
}

int WMBlockGrid::right(int column) const
{
    // Width 9 gives size 2; columns 5 to 7 all start and end at 9, so they are empty.
    return column == m_columns - 1 ? m_width : std::min(column * m_size + m_size, m_width);
}

int WMBlockGrid::top(int row) const
{
    return std::min(row * m_size, m_height);
}

int WMBlockGrid::bottom(int row) const
{
    return row == m_rows - 1 ? m_height : std::min(row * m_size + m_size, m_height);
}

std::int64_t WMBlockGrid::SlotLength(double window, int slots)
{
    // Eight slots over 1,000,000 µs give length 322580 and step 96774, and the last slot ends at
    // 999998.
    return wholeMicroseconds(window / (1 + 0.3 * (slots - 1)));
}

std::int64_t WMBlockGrid::SlotStep(std::int64_t length)
{
    return wholeMicroseconds(0.3 * double(length));
}

std::uint64_t WMBlockGrid::EasedTime(double p, double acceleration, double window)
{
    const double e = WMMotionProgress::ClampNegative(WMMotionProgress::Ease(p, acceleration));
    return std::uint64_t(wholeMicroseconds(e * window));
}

void WMBlockGrid::Paint(WM_MN::WMMotionChangeParam& r, const std::int64_t* starts, std::int64_t length,
                        std::uint64_t t, Painter painter, bool enter) const
{
    // N is a block's value before its slot and D its value after: 0 then 255 when entering, 255
    // then 0 when leaving.
    const int N = enter ? 0 : 255, D = 255 - N;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int x0 = left(column), x1 = right(column), y0 = top(row), y1 = bottom(row);
            if (x1 <= x0 || y1 <= y0)
                continue;
            const std::int64_t begin = starts[row * m_columns + column];
            const bool before = t < std::uint64_t(begin);
            // A length of 0 marks every started block as done, so the share below never divides by
            // zero.
            const bool after = !before && t - std::uint64_t(begin) >= std::uint64_t(length);
            int outside = before ? N : D;
            int inside = outside;
            int from = 0, to = 0; // the square, in block-relative pixels placed by the full block size
            if (!before && !after) {
                const double share = double(t - std::uint64_t(begin)) / double(length);
                switch (painter) {
                case Painter::Appear:
                    // Halfway through, an enter block gets 127 and an exit block 255 − 127.5,
                    // which also truncates to 127.
                    outside = inside = std::clamp(WMMaskRule::TruncToInt(share * (enter ? 255.0 : -255.0) + N), 0, 255);
                    break;
                case Painter::ZoomIn:
                case Painter::ZoomOut: {
                    const bool in = painter == Painter::ZoomIn;
                    // A centred square of side q grows (zoom in) or shrinks (zoom out); size 240
                    // at share 0.25 zooming in gives rows and columns [90, 150), which PutBand
                    // clamps on cut edge blocks.
                    const int q = WMMaskRule::TruncToInt((in ? share : 1 - share) * m_size);
                    from = (m_size - q) / 2;
                    to = from + q;
                    outside = in ? N : D;
                    inside = in ? D : N;
                    break;
                }
                }
            }
            for (int y = y0; y < y1; ++y) {
                unsigned char* pixels = r.mask + std::size_t(y) * std::size_t(r.maskStride) + x0;
                const int inRow = y - y0;
                if (inRow >= from && inRow < to)
                    WMMaskRule::PutBand(pixels, x1 - x0, from, to, inside, outside, r.maskUsed);
                else
                    WMMaskRule::PutRun(pixels, x1 - x0, outside, r.maskUsed);
            }
        }
    }
    // Set after all blocks, so each block writes or multiplies according to the mask's state
    // before this paint.
    r.maskUsed = true;
}
