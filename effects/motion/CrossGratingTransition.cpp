// Cross grating transition.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::CrossGratingTrans()
{
}
