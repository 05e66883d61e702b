#pragma once

#include <cstdint>

namespace WM_MN {
struct WMMotionChangeParam;
}

// The square blocks the block transitions cut a frame into, their overlapping time slots and
// the three ways a block changes during its slot. The long side is cut into 8 strips (the
// height when the frame is square), the short side into as many blocks of the same size as it
// takes; narrower blocks lie along the right and bottom edges, and every block is cut to the
// frame. Times are microseconds in 64 bits.
class WMBlockGrid
{
public:
    enum class Painter { Appear, ZoomIn, ZoomOut };
    static constexpr int kMaxBlocks = 64;

    WMBlockGrid(int width, int height);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int blockSize() const { return m_size; }
    int count() const { return m_columns * m_rows; }

    // Pixel columns [left, right) and rows [top, bottom) of block (row, column), inside the
    // frame; empty beyond it.
    int left(int column) const;
    int right(int column) const;
    int top(int row) const;
    int bottom(int row) const;

    // Slot length and step for `slots` slots over a window of `window` µs: each slot lasts the
    // length, the next one starts a step (30 % of it) later, and the last ends within the window.
    static std::int64_t SlotLength(double window, int slots);
    static std::int64_t SlotStep(std::int64_t length);
    // The time that drives the zooms: the eased share of the whole window, in microseconds.
    static std::uint64_t EasedTime(double p, double acceleration, double window);

    // Paints every block by `painter` at time t, block k changing from starts[k] for `length`;
    // enter blocks go from hidden to shown, exit blocks the other way.
    void Paint(WM_MN::WMMotionChangeParam& r, const std::int64_t* starts, std::int64_t length, std::uint64_t t,
               Painter painter, bool enter) const;

private:
    int m_width;
    int m_height;
    int m_size = 0;
    int m_columns = 1;
    int m_rows = 1;
};
