#pragma once

namespace MEDIA_FORMAT {

// One frame rate: the rate as shown, and the fraction handed to the codec library.
struct FrameRate
{
    float value = 0.0f;
    int fps = 0;
    int scale = 0;
};

} // namespace MEDIA_FORMAT
