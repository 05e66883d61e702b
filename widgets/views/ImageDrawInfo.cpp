/*
 * Defaults to a black fill with transparent rounding and overlay colours.
 */
#include "widgets/views/ImageDrawInfo.h"

ImageDrawInfo::ImageDrawInfo()
    : bgColor(0, 0, 0)
    , roundedColor(Qt::transparent)
    , fgColor(Qt::transparent)
{
}
