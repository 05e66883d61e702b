// Triangle erase and staircase.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::TriangleEraseTrans()
{
}

void CWatermarkMotioner::StaircaseTrans()
{
}
