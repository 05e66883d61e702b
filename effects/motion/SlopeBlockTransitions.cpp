// Slope block transitions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::BlockSlopeAppearTrans()
{
}

void CWatermarkMotioner::BlockSlopeZoomInTrans()
{
}

void CWatermarkMotioner::BlockSlopeZoomOutTrans()
{
}

void CWatermarkMotioner::BlockSlopeAppear1Trans()
{
}

void CWatermarkMotioner::BlockSlopeZoomIn1Trans()
{
}

void CWatermarkMotioner::BlockSlopeZoomOut1Trans()
{
}
