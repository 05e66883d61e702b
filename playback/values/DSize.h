#pragma once

namespace MEDIA {

// A width and a height.
struct DSize
{
    double width = 0;
    double height = 0;
};

} // namespace MEDIA
