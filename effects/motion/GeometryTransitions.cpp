// Geometry and alpha transitions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::NormalMotion()
{
}

void CWatermarkMotioner::PushLeftTrans()
{
}

void CWatermarkMotioner::PushRightTrans()
{
}

void CWatermarkMotioner::PushUpTrans()
{
}

void CWatermarkMotioner::PushDownTrans()
{
}

void CWatermarkMotioner::RotateSwitchTrans()
{
}

void CWatermarkMotioner::StorageTrans()
{
}

void CWatermarkMotioner::ZoomTrans()
{
}

void CWatermarkMotioner::FadeTrans()
{
}

void CWatermarkMotioner::FadeRotateTrans()
{
}

void CWatermarkMotioner::PressTrans()
{
}

void CWatermarkMotioner::FlipHTrans()
{
}

void CWatermarkMotioner::FlipVTrans()
{
}

void CWatermarkMotioner::TwirlTrans()
{
}

void CWatermarkMotioner::TestTrans()
{
}
