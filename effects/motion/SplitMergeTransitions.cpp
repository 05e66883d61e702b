// Split and merge transitions: one band opens from a centre line, or two bands close in from
// the opposite edges.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

enum class Axis { Columns, Rows };

// Half the band width: L·e rounded, kept within the frame, halved.
int halfBand(int L, double e)
{
    return std::min(L, std::max(0, WMMaskRule::TruncToInt(L * e + 0.5))) >> 1;
}

// Indices [from, to) along the axis take `inside`, the others `outside`.
void fillBand(WM_MN::WMMotionChangeParam& r, Axis axis, int from, int to, int inside, int outside)
{
    for (int y = 0; y < r.maskHeight; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        if (axis == Axis::Columns)
            WMMaskRule::PutBand(row, r.maskWidth, from, to, inside, outside, r.maskUsed);
        else
            WMMaskRule::PutRun(row, r.maskWidth, y >= from && y < to ? inside : outside, r.maskUsed);
    }
    r.maskUsed = true;
}

void split(WM_MN::WMMotionChangeParam& r, Axis axis, double e, bool enter)
{
    const int L = std::max(axis == Axis::Columns ? r.maskWidth : r.maskHeight, 0);
    const int half = halfBand(L, e), c = L >> 1;
    const int A = enter ? 255 : 0;
    fillBand(r, axis, c - half, c + half, A, 255 - A);
}

// The two edge bands are the outside of the middle band [half, L − half).
void merge(WM_MN::WMMotionChangeParam& r, Axis axis, double e, bool enter)
{
    const int L = std::max(axis == Axis::Columns ? r.maskWidth : r.maskHeight, 0);
    const int half = halfBand(L, e);
    const int A = enter ? 255 : 0;
    fillBand(r, axis, half, L - half, 255 - A, A);
}

} // namespace

void CWatermarkMotioner::ColSplitTrans()
{
    if (!m_param.result.mask)
        return;
    split(m_param.result, Axis::Columns, WMMotionProgress::ClampNegative(Eased(CommonWindowProgress())),
          m_variable.bEnter);
}

void CWatermarkMotioner::ColMergeTrans()
{
    if (!m_param.result.mask)
        return;
    merge(m_param.result, Axis::Columns, Eased(CommonWindowProgress()), m_variable.bEnter);
}

void CWatermarkMotioner::RowSplitTrans()
{
    if (!m_param.result.mask)
        return;
    split(m_param.result, Axis::Rows, Eased(CommonWindowProgress()), m_variable.bEnter);
}

void CWatermarkMotioner::RowMergeTrans()
{
    if (!m_param.result.mask)
        return;
    merge(m_param.result, Axis::Rows, Eased(CommonWindowProgress()), m_variable.bEnter);
}
