// Slope block transitions: the blocks of one diagonal change together, the diagonals in
// overlapping slots, from the top-left corner or, for the "1" members, the top-right one.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMBlockGrid.h"
#include "effects/motion/WMMotionProgress.h"

#include <cstdint>

namespace {

// Each block starts at its diagonal's index times one slot step, and every block runs for the same
// slot length, so the blocks of one diagonal change together while neighbouring diagonals overlap
// in time.
void slopeBlocks(WM_MN::WMMotionChangeParam& r, const WM_MN::WMMotionVariable& variable, double p,
                 WMBlockGrid::Painter painter, bool fromRight)
{
    const WMBlockGrid grid(r.maskWidth, r.maskHeight);
    const double window = WMMotionProgress::FullWindow(variable);
    // A grid of 3 rows and 4 columns has 3 + 4 - 1 = 6 diagonals, indexed 0 to 5.
    const int diagonals = grid.rows() + grid.columns() - 1;
    const std::int64_t length = WMBlockGrid::SlotLength(window, diagonals);
    // A zero slot length returns before any painting, so the mask keeps whatever it already held.
    if (length == 0)
        return;
    const std::int64_t step = WMBlockGrid::SlotStep(length);
    std::int64_t starts[WMBlockGrid::kMaxBlocks];
    for (int row = 0; row < grid.rows(); ++row)
        for (int column = 0; column < grid.columns(); ++column) {
            // With fromRight the column index is mirrored, so the top-right block gets diagonal 0.
            // With 4 columns, row 0 column 3 gives 0 + (4 - 1 - 3) = 0, and row 2 column 0 gives 2
            // + 3 = 5.
            const int diagonal = row + (fromRight ? grid.columns() - 1 - column : column);
            // Starts are stored row by row, at the same index Paint is handed through starts.
            starts[row * grid.columns() + column] = diagonal * step;
        }
    // The frame's progress is eased over the whole window here, so all blocks are timed against
    // the one eased clock.
    grid.Paint(r, starts, length, WMBlockGrid::EasedTime(p, variable.acceleration, window), painter,
               variable.bEnter);
}

} // namespace

void CWatermarkMotioner::BlockSlopeAppearTrans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::Appear, false);
}

void CWatermarkMotioner::BlockSlopeZoomInTrans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::ZoomIn, false);
}

void CWatermarkMotioner::BlockSlopeZoomOutTrans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::ZoomOut, false);
}

void CWatermarkMotioner::BlockSlopeAppear1Trans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::Appear, true);
}

void CWatermarkMotioner::BlockSlopeZoomIn1Trans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::ZoomIn, true);
}

void CWatermarkMotioner::BlockSlopeZoomOut1Trans()
{
    if (m_param.result.mask)
        slopeBlocks(m_param.result, m_variable, FullWindowProgress(), WMBlockGrid::Painter::ZoomOut, true);
}
