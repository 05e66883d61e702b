// Insert transitions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::InsertTrans()
{
}

void CWatermarkMotioner::InsertLeftTrans()
{
}

void CWatermarkMotioner::InsertRightTrans()
{
}

void CWatermarkMotioner::InsertUpTrans()
{
}

void CWatermarkMotioner::InsertDownTrans()
{
}

void CWatermarkMotioner::InsertCenterTrans()
{
}

void CWatermarkMotioner::InsertCenter1Trans()
{
}
