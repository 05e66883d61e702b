// Insert transitions: rectangles of the mask grow from a corner, a side or the centre, or
// close in on the centre; the sliding members move an entering layer instead.
#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMaskRule.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

namespace {

// Columns [left, right) of rows [top, bottom) take `inside`, every other pixel `outside`.
void fillRect(WM_MN::WMMotionChangeParam& r, int left, int right, int top, int bottom, int inside, int outside)
{
    for (int y = 0; y < r.maskHeight; ++y) {
        unsigned char* row = r.mask + std::size_t(y) * std::size_t(r.maskStride);
        if (y < top || y >= bottom)
            WMMaskRule::PutRun(row, r.maskWidth, outside, r.maskUsed);
        else
            WMMaskRule::PutBand(row, r.maskWidth, left, right, inside, outside, r.maskUsed);
    }
    r.maskUsed = true;
}

// A bound of the centre rectangle: at least `low`, at most `high`, each replacing the value
// that passes it.
int bounded(double v, int low, int lowLimit, int high, int highLimit)
{
    int k = WMMaskRule::TruncToInt(v);
    if (k < lowLimit)
        k = low;
    if (k >= highLimit)
        k = high;
    return k;
}

} // namespace

void CWatermarkMotioner::InsertTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampNegative(Eased(CommonWindowProgress()));
    const int R = m_variable.bEnter ? 255 : 0;
    const int cols = std::clamp(WMMaskRule::TruncToInt(r.maskWidth * e), 0, std::max(r.maskWidth, 0));
    const int rows = std::clamp(WMMaskRule::TruncToInt(r.maskHeight * e), 0, std::max(r.maskHeight, 0));
    fillRect(r, 0, cols, 0, rows, R, 255 - R);
}

// On enter the layer slides in by its own size and the mask is left for the next motioner;
// on exit the side it slides in from is hidden behind a straight edge.
void CWatermarkMotioner::InsertLeftTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    if (m_variable.bEnter) {
        r.x = (r.x - r.width) + e * r.width;
        return;
    }
    fillRect(r, 0, WMMaskRule::TruncToInt(e * r.maskWidth), 0, r.maskHeight, 0, 255);
}

void CWatermarkMotioner::InsertRightTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    if (m_variable.bEnter) {
        r.x = (r.x + r.width) - e * r.width;
        return;
    }
    fillRect(r, 0, WMMaskRule::TruncToInt(r.maskWidth - e * r.maskWidth), 0, r.maskHeight, 255, 0);
}

void CWatermarkMotioner::InsertUpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    if (m_variable.bEnter) {
        r.y = (r.y + r.height) - e * r.height;
        return;
    }
    fillRect(r, 0, r.maskWidth, 0, WMMaskRule::TruncToInt(r.maskHeight - e * r.maskHeight), 255, 0);
}

void CWatermarkMotioner::InsertDownTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    const double e = WMMotionProgress::ClampPlain(Eased(CommonWindowProgress()));
    if (m_variable.bEnter) {
        r.y = (r.y - r.height) + e * r.height;
        return;
    }
    fillRect(r, 0, r.maskWidth, 0, WMMaskRule::TruncToInt(e * r.maskHeight), 0, 255);
}

void CWatermarkMotioner::InsertCenterTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const int W = r.maskWidth, H = r.maskHeight;
    // Below two pixels there is no centre block: its first row or column would lie before the mask.
    if (!r.mask || W < 2 || H < 2)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int R = m_variable.bEnter ? 255 : 0;
    const int hW = W >> 1, hH = H >> 1;
    const int left = bounded(hW - e * hW, 0, 0, hW - 1, hW);
    const int top = bounded(hH - e * hH, 0, 0, hH - 1, hH);
    const int right = bounded(hW + e * hW, hW, hW, W - 1, W);
    const int bottom = bounded(hH + e * hH, hH, hH, H - 1, H);
    fillRect(r, left, right + 1, top, bottom + 1, R, 255 - R);
}

void CWatermarkMotioner::InsertCenter1Trans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const int W = r.maskWidth, H = r.maskHeight;
    if (!r.mask || W < 2 || H < 2)
        return;
    const double e = WMMotionProgress::SnapCommon(Eased(CommonWindowProgress()));
    const int R = m_variable.bEnter ? 255 : 0;
    const int hW = W >> 1, hH = H >> 1;
    const int left = bounded(e * hW, 0, 0, hW - 1, hW);
    const int top = bounded(e * hH, 0, 0, hH - 1, hH);
    const int right = bounded(W - e * hW, hW, hW, W - 1, W);
    const int bottom = bounded(H - e * hH, hH, hH, H - 1, H);
    fillRect(r, left, right + 1, top, bottom + 1, 255 - R, R);
}
