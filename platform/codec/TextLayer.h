// One text layer laid out by the text engine: its text and style become an ASS track at the
// text play resolution of 384 x 288, scaled to the frame. ASS text (type 1) keeps its tags;
// its lines are separate events, each in the window its "\sts(start,length)" gives; plain
// text shows literally, anchored at the layer's position by its alignment code.
#pragma once

#include "platform/codec/TextRenderer.h"
#include "platform/codec/TextSettings.h"

#include <string>

struct AVFrame;

namespace codrava {

class TextLayer {
public:
    // What one frame shows: the layer's own values, or those a layer-frame callback wrote.
    struct Shown {
        std::string text;
        int type = 0;
        int alpha = 255;
        int angle = 0;
        int scaleX = 100, scaleY = 100;
        double x = 0, y = 0;
    };
    static Shown shownOf(const TextSettings& settings);

    TextLayer() = default;
    ~TextLayer();
    TextLayer(const TextLayer&) = delete;
    TextLayer& operator=(const TextLayer&) = delete;

    // Draws the text as it stands ms after its time origin; colorSpace as TextRenderer::blend.
    // coverage: as TextRenderer::blend.
    void draw(TextRenderer& renderer, AVFrame* frame, const TextSettings& settings, const Shown& shown, long long ms,
              int colorSpace, const uint8_t* coverage = nullptr, int stride = 0);
    // The laid-out text's box turned by its angle on a width x height frame, as fractions of
    // the frame: corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. An empty
    // text has a box of no size at its anchor. False when the text engine is missing.
    static bool measure(TextRenderer& renderer, const TextSettings& settings, int width, int height, double xs[4],
                        double ys[4]);

private:
    // The track for these values, made again only when they change; null on failure.
    ASS_Track* trackFor(TextRenderer& renderer, const TextSettings& settings, const Shown& shown, int tiles);

    ASS_Track* m_track = nullptr;
    std::string m_key;
};

} // namespace codrava
