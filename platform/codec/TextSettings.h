// What a text layer draws, read from its stored text setters: the text, its kind, and
// the style it is laid out with at the text play resolution of 384 x 288.
#pragma once

#include <cstdint>
#include <string>

namespace codrava {

struct TextSettings {
    bool present = false; // a text setter was stored: the layer draws text
    std::string text;
    // 1: ASS override text; 2 + an alignment code: plain text anchored by that code;
    // anything else: plain text placed by the layer's alignment code.
    int type = 0;
    int alpha = 255;
    std::string fontName;
    std::string fontFile;
    int size = 18;
    bool bold = false, italic = false, underline = false, strikeout = false;
    int angle = 0; // counter-clockwise degrees, as the drawing angle is sent
    uint32_t color = 0xFFFFFFFF;
    uint32_t outlineColor = 0xFF000000;
    uint32_t shadowColor = 0x80000000;
    double outlineSize = 0;
    double shadowOffset = 0;
    int shadowDirection = 0; // 0: the shadow falls down and right
    int outlineBlur = 0, shadowBlur = 0; // five times the blur radius
    double spacingH = 0, spacingV = 0;
    bool aligned = false; // placed by alignment code and margins instead of position
    int align = 17;
    double marginH = 0, marginV = 0;
    double x = 0, y = 0; // the anchor, fractions of the frame
    int scaleX = 100, scaleY = 100;
    bool originSet = false;
    int64_t origin = 0; // the time the text's own times count from, µs
    bool topmost = false;
};

} // namespace codrava
