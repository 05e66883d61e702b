/*
 * Keyframe values compare equal when angle and opacity match exactly and the offsets, sizes and
 * blur each differ by less than 1e-6.
 */
#include "playback/effects/QKeyframeInfo.h"

#include <cmath>

namespace {

bool near(double a, double b)
{
    // So 0.5 and 0.5000005 count as equal.
    return std::fabs(a - b) < 0.000001;
}

} // namespace

bool QKeyframeInfo::operator==(const QKeyframeInfo& other) const
{
    return angle == other.angle && opacity == other.opacity && near(offsetX, other.offsetX)
           && near(offsetY, other.offsetY) && near(sizeX, other.sizeX) && near(sizeY, other.sizeY)
           && near(blur, other.blur);
}
