// Continuous motions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::RotateMotion()
{
}

void CWatermarkMotioner::EnlargedMotion()
{
}

void CWatermarkMotioner::ClockwiseRotateZoomInMotion()
{
}

void CWatermarkMotioner::Down1Motion()
{
}

void CWatermarkMotioner::Down2Motion()
{
}

void CWatermarkMotioner::ExpansionMotion()
{
}

void CWatermarkMotioner::FadeMotion()
{
}

void CWatermarkMotioner::SwingMotion()
{
}

void CWatermarkMotioner::BreathMotion()
{
}

void CWatermarkMotioner::FlickerMotion()
{
}

void CWatermarkMotioner::JumpMotion()
{
}

void CWatermarkMotioner::RollLeftMotion()
{
}

void CWatermarkMotioner::RollRightMotion()
{
}

void CWatermarkMotioner::RollUpMotion()
{
}

void CWatermarkMotioner::RollDownMotion()
{
}

void CWatermarkMotioner::BounceMotion()
{
}

void CWatermarkMotioner::TestMotion()
{
}

void CWatermarkMotioner::KeyFrameMotion()
{
}
