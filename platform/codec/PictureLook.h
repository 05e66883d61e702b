// Colour adjustments of a planar 8-bit YUV picture, shared by layers and the main picture.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace codrava {

struct PictureLook {
    int brightness = 0;  // luma offset
    int contrast = 100;  // percent
    int saturation = 100; // percent
    int hue = 0;         // degrees
    int balanceU = 0;    // chroma offsets
    int balanceV = 0;

    bool neutral() const
    {
        return brightness == 0 && contrast == 100 && saturation == 100 && hue == 0 && balanceU == 0 && balanceV == 0;
    }
    // Formats apply() works on.
    static bool fits(int pixelFormat);
    void apply(AVFrame* frame) const;
};

} // namespace codrava
