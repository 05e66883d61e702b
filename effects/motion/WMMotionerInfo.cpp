#include "effects/motion/WMMotionerInfo.h"

#include "effects/motion/CWatermarkMotioner.h"

namespace {
// "Fade" names two rows. Lookup by name finds the transition (row 29) first, and stored
// settings rely on that; the continuous fade keeps a string of its own, so that a motioner
// bound to it by identity is not taken for the transition (literals may be merged).
const char s_fadeMotionName[] = "Fade";
} // namespace

// The names are the vocabulary of stored motion settings.
WMMotionerInfo g_WMMotionerInfo[kWMMotionerCount + 1] = {
#include "effects/motion/WMMotionerInfoTable.inc"
    {0, nullptr, 0, nullptr, 0, {}},
};
