// Straight erases.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::EraseLeftTrans()
{
}

void CWatermarkMotioner::EraseRightTrans()
{
}

void CWatermarkMotioner::EraseUpTrans()
{
}

void CWatermarkMotioner::EraseDownTrans()
{
}

void CWatermarkMotioner::EraseLeft1Trans()
{
}

void CWatermarkMotioner::EraseRight1Trans()
{
}

void CWatermarkMotioner::EraseUp1Trans()
{
}

void CWatermarkMotioner::EraseDown1Trans()
{
}
