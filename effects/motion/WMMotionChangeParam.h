#pragma once

#include "effects/motion/MotionExport.h"

#include <cstdint>
#include <string>

namespace WM_MN {

// What one watermark layer looks like on one frame. Copies share the mask buffer and the
// mask picture (plain pointers); the strings are copied by value.
struct WM_MOTION_EXPORT WMMotionChangeParam
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int alpha = 255;
    int angle = 0;
    double blurVariance = 0;
    int brightness = 100;
    int saturation = 100;
    int contrast = 100;
    int hue = 0;
    std::string filterName;
    int filterProgress = 0;
    bool filterFlag = false;
    int maskWidth = 0;
    int maskHeight = 0;
    unsigned char* mask = nullptr;
    int maskSize = 0;
    bool maskUsed = false;
    int maskStride = 0;
    unsigned char* picture = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int pictureStride = 0;
    void (*pictureFree)(unsigned char* picture) = nullptr;
    double maskOffsetX = 0;
    double maskOffsetY = 0;
    double maskScaleX = 1.0;
    double maskScaleY = 1.0;
    bool isText = false;
    std::string text;
    int assType = 0;
    int playResX = 384;
    int playResY = 288;
    std::uint32_t primaryColour = 0;
    std::uint32_t secondaryColour = 0;
    std::uint32_t outlineColour = 0;
    std::uint32_t backColour = 0;
};

} // namespace WM_MN
