#pragma once

namespace V_EFFECT {
// A shape's rectangle in canvas pixels: top-left corner, width and height.
struct vEffectRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
}
