#pragma once

namespace RN_MEDIA_COM {

// A rectangle relative to the picture: 1.0 is the whole width or height.
struct QRelativeRect
{
    double left = 0;
    double top = 0;
    double width = 1.0;
    double height = 1.0;
};

} // namespace RN_MEDIA_COM
