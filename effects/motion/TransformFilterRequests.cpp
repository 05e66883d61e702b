// Transform-filter requests.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::RippleTF()
{
}

void CWatermarkMotioner::FlipRoll1TF()
{
}

void CWatermarkMotioner::FlipRoll2TF()
{
}

void CWatermarkMotioner::FlipRoll3TF()
{
}

void CWatermarkMotioner::FlipRoll4TF()
{
}

void CWatermarkMotioner::BlurryRoll1TF()
{
}

void CWatermarkMotioner::BlurryRoll2TF()
{
}

void CWatermarkMotioner::BlurryCross1TF()
{
}

void CWatermarkMotioner::WarpTrans()
{
}

void CWatermarkMotioner::WarpZoomTrans()
{
}

void CWatermarkMotioner::TestTF()
{
}

void CWatermarkMotioner::TestTFGroup()
{
}

void CWatermarkMotioner::FlipRollTF(const char* /*filterName*/)
{
}
