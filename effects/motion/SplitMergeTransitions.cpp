// Split and merge transitions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::ColSplitTrans()
{
}

void CWatermarkMotioner::ColMergeTrans()
{
}

void CWatermarkMotioner::RowSplitTrans()
{
}

void CWatermarkMotioner::RowMergeTrans()
{
}
