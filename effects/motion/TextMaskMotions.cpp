// Text mask motions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::RollClockwiseEnter()
{
}

void CWatermarkMotioner::RollClockwiseExit()
{
}

void CWatermarkMotioner::PinwheelEnter()
{
}

void CWatermarkMotioner::PinwheelExit()
{
}

void CWatermarkMotioner::SkewSplitEnter()
{
}

void CWatermarkMotioner::SkewSplitExit()
{
}

void CWatermarkMotioner::DropEnter()
{
}

void CWatermarkMotioner::DropExit()
{
}

void CWatermarkMotioner::RoundZoomInEnter()
{
}

void CWatermarkMotioner::RoundZoomInExit()
{
}

void CWatermarkMotioner::EvaporateEnter()
{
}

void CWatermarkMotioner::EvaporateExit()
{
}

void CWatermarkMotioner::TextTestMotion2()
{
}
