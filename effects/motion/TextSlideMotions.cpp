// Text slide motions.
// Inert until the family is computed: each member leaves the block as it came.
#include "effects/motion/CWatermarkMotioner.h"

void CWatermarkMotioner::DownUp1Enter()
{
}

void CWatermarkMotioner::DownUp1Exit()
{
}

void CWatermarkMotioner::UpDown1Enter()
{
}

void CWatermarkMotioner::UpDown1Exit()
{
}

void CWatermarkMotioner::ToRight1Enter()
{
}

void CWatermarkMotioner::ToRight1Exit()
{
}

void CWatermarkMotioner::ToLeft1Enter()
{
}

void CWatermarkMotioner::ToLeft1Exit()
{
}

void CWatermarkMotioner::DownUp2Enter()
{
}

void CWatermarkMotioner::DownUp2Exit()
{
}

void CWatermarkMotioner::UpDown2Enter()
{
}

void CWatermarkMotioner::UpDown2Exit()
{
}

void CWatermarkMotioner::ToRight2Enter()
{
}

void CWatermarkMotioner::ToRight2Exit()
{
}

void CWatermarkMotioner::ToLeft2Enter()
{
}

void CWatermarkMotioner::ToLeft2Exit()
{
}

void CWatermarkMotioner::TextTestMotion1()
{
}
