// Random block transitions: the frame's blocks change one after another in overlapping slots,
// taken in an order drawn anew on every frame from a generator seeded alike, so every frame of
// a run, and every run, sees the same order.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMBlockGrid.h"
#include "effects/motion/WMMotionProgress.h"

#include <cstdint>
#include <random>

namespace {

constexpr unsigned kOrderSeed = 214;

void randomBlocks(WM_MN::WMMotionChangeParam& r, const WM_MN::WMMotionVariable& variable, std::uint64_t t,
                  WMBlockGrid::Painter painter)
{
    const WMBlockGrid grid(r.maskWidth, r.maskHeight);
    const int slots = grid.count();
    const std::int64_t length = WMBlockGrid::SlotLength(WMMotionProgress::FullWindow(variable), slots);
    if (length == 0)
        return;
    const std::int64_t step = WMBlockGrid::SlotStep(length);

    // A generator of this call's own: rendering threads share nothing, and no other user of
    // random numbers in the process sees its sequence change.
    std::minstd_rand generator(kOrderSeed);
    std::int64_t unused[WMBlockGrid::kMaxBlocks];
    for (int j = 0; j < slots; ++j)
        unused[j] = j * step;
    std::int64_t starts[WMBlockGrid::kMaxBlocks];
    for (int k = 0, left = slots; k < slots; ++k, --left) {
        const int i = int(generator() % unsigned(left));
        starts[k] = unused[i];
        for (int j = i; j + 1 < left; ++j)
            unused[j] = unused[j + 1];
    }
    grid.Paint(r, starts, length, t, painter, variable.bEnter);
}

} // namespace

void CWatermarkMotioner::BlockRandomAppearTrans()
{
    if (!m_param.result.mask)
        return;
    randomBlocks(m_param.result, m_variable, m_param.motionTime, WMBlockGrid::Painter::Appear);
}

void CWatermarkMotioner::BlockRandomZoomInTrans()
{
    if (!m_param.result.mask)
        return;
    randomBlocks(m_param.result, m_variable,
                 WMBlockGrid::EasedTime(FullWindowProgress(), m_variable.acceleration,
                                        WMMotionProgress::FullWindow(m_variable)),
                 WMBlockGrid::Painter::ZoomIn);
}

void CWatermarkMotioner::BlockRandomZoomOutTrans()
{
    if (!m_param.result.mask)
        return;
    randomBlocks(m_param.result, m_variable,
                 WMBlockGrid::EasedTime(FullWindowProgress(), m_variable.acceleration,
                                        WMMotionProgress::FullWindow(m_variable)),
                 WMBlockGrid::Painter::ZoomOut);
}
