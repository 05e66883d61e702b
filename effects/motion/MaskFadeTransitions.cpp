// Mask fade and wave transitions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::AlphaTrans()
{
}

void CWatermarkMotioner::FadeGrayTrans()
{
}

void CWatermarkMotioner::PullDownTrans()
{
}

void CWatermarkMotioner::Test1Trans()
{
}

void CWatermarkMotioner::Test2Trans()
{
}

void CWatermarkMotioner::EvaporateTrans()
{
}

void CWatermarkMotioner::HeartTrans()
{
}

void CWatermarkMotioner::RippleTrans()
{
}

void CWatermarkMotioner::WaveMovesUpTrans()
{
}
