// Transitions carried out by the playback's named transform filters: the engine fixes the
// filter names, their progress in ten-thousandths and when they are sent; what a filter
// draws is the playback's.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/MotionConstants.h"
#include "effects/motion/MotionHelpers.h"
#include "effects/motion/WMMotionProgress.h"

#include <algorithm>

void CWatermarkMotioner::FlipRollTF(const char* name)
{
    if (!name)
        return;
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double s = WMMotionProgress::SCurve(CommonWindowProgress());
    // One filter course spans the pair: the leaving layer sends its first half, the
    // entering layer its second; each is hidden during the other's half.
    if (m_variable.bEnter ? s < 0.5 : s > 0.5) {
        r.alpha = 0;
        return;
    }
    r.filterName = name;
    r.filterProgress = int(s * 10000);
}

void CWatermarkMotioner::FlipRoll1TF() { FlipRollTF("Flip Roll Up"); }
void CWatermarkMotioner::FlipRoll2TF() { FlipRollTF("Flip Roll Down"); }
void CWatermarkMotioner::FlipRoll3TF() { FlipRollTF("Flip Roll Left"); }
void CWatermarkMotioner::FlipRoll4TF() { FlipRollTF("Flip Roll Right"); }
void CWatermarkMotioner::BlurryRoll1TF() { FlipRollTF("Blurry Roll Down"); }
void CWatermarkMotioner::BlurryRoll2TF() { FlipRollTF("Blurry Roll Left"); }
void CWatermarkMotioner::BlurryCross1TF() { FlipRollTF("Blurry Cross Right Up"); }
void CWatermarkMotioner::TestTFGroup() { FlipRollTF("Flip Roll Up"); }

void CWatermarkMotioner::RippleTF()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    if (!r.mask)
        return;
    // The mask fades exactly as in "Alpha"; the progress sent with the filter is held
    // to its 0..10000 range, so the last frame of the window sends 10000.
    AlphaTrans();
    if (m_variable.bEnter) {
        r.filterName.clear();
        r.filterProgress = 0;
    } else {
        r.filterName = "Ripple";
        r.filterProgress = int(CommonWindowProgress() * 10000);
    }
}

void CWatermarkMotioner::TestTF() { RippleTF(); }

void CWatermarkMotioner::WarpTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double s = WMMotionProgress::SCurve(CommonWindowProgress());
    if (m_variable.bEnter ? s < 0.5 : s >= 0.5) {
        r.alpha = 0;
        return;
    }
    if (!m_variable.bEnter) {
        // Zooms out of the old picture, growing up to three times its size.
        r.angle = int(r.angle + 60 * s);
        MotionHelpers::scaleAboutCentre(r, 4 * s + 1);
        r.x += MotionHelpers::jitterStep(DrawJitter()) * 0.005;
        r.y += MotionHelpers::jitterStep(DrawJitter()) * 0.005;
        r.filterName = "Zoom Blur";
        r.filterProgress = int(2 * s * 10000);
        return;
    }
    if (s < 0.9) {
        r.filterName = "Tile Zoom Blur";
        r.filterProgress = int(s * 10000);
    }
    if (s > 0.67) {
        const double k = s < 0.7 ? 1 + 0.4 * (s - 0.67) / MotionConstants::kWarpRiseSpan
                                 : 1.3 - 0.3 * (s - 0.7) / MotionConstants::kWarpFallSpan;
        MotionHelpers::scaleAboutCentre(r, k);
    }
    if (s > 0.65 && s < 0.95) {
        r.x += MotionHelpers::jitterStep(DrawJitter()) * 0.01;
        r.y += MotionHelpers::jitterStep(DrawJitter()) * 0.01;
    }
}

void CWatermarkMotioner::WarpZoomTrans()
{
    WM_MN::WMMotionChangeParam& r = m_param.result;
    const double s = WMMotionProgress::SCurve(CommonWindowProgress());
    if (m_variable.bEnter ? s < 0.5 : s >= 0.5) {
        r.alpha = 0;
        return;
    }
    if (!m_variable.bEnter) {
        r.filterName = "Tile Zoom Blur 1";
        r.filterProgress = int(s * 10000);
        return;
    }
    // The entering layer starts twice its size, shifted left and up, and settles in.
    const double w = r.width;
    const double h = r.height;
    const double g = 2 * (1 - s) + 1;
    const double l = 0.06 * w;
    const double dx = (w - g * w) * 0.5;
    if (s > 0.94) {
        r.x = r.x + dx + (1 - s) * l / -0.06;
    } else {
        r.x = r.x + dx - l;
        r.filterName = "Tile Zoom Blur 1";
        r.filterProgress = int(s * 10000);
    }
    r.y -= 0.5 * h * std::max(0.0, (0.94 - s) / MotionConstants::kWarpZoomSpan);
    r.width = g * w;
    r.height = g * h;
}
