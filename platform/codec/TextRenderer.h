// The text engine's owner: one libass library and renderer, fonts found through
// fontconfig, and the blending of what it draws onto pictures. Text layers and subtitles
// share it; one instance serves one thread at a time.
#pragma once

#include <cstdint>
#include <set>
#include <string>

extern "C" {
#include <ass/ass.h>
}

struct AVFrame;

namespace codrava {

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when libass or its fonts could not be set up.
    bool ready();
    // A new empty track of this renderer's library; null without one. Free it with
    // ass_free_track.
    ASS_Track* newTrack();
    // Makes the fonts of a font file known by their own family names (once per path).
    void addFontFile(const std::string& path);
    // The pictures of a track at ms for a width x height frame; valid until the next call.
    ASS_Image* render(ASS_Track* track, int width, int height, long long ms, double lineSpacing = 0);

    // Blends the pictures onto a frame in planar YUV 4:2:0 (with or without alpha) or
    // BGRA, opacity scaled by alpha (255: as drawn). colorSpace 1 takes the BT.709 matrix,
    // anything else BT.601. False for a frame format it cannot draw on.
    // coverage, when given, is a frame-sized grey grid (stride bytes a row) that scales the
    // opacity under each pixel (255: as drawn).
    static bool blend(AVFrame* frame, const ASS_Image* images, int alpha, int colorSpace, const uint8_t* coverage = nullptr,
                      int stride = 0);
    static bool canBlend(int pixelFormat);
    // The smallest pixel box holding every drawn pixel of the pictures (shadows left out);
    // false when nothing is drawn. box: left, top, right, bottom (exclusive).
    static bool bounds(const ASS_Image* images, int box[4]);

private:
    ASS_Library* m_library = nullptr;
    ASS_Renderer* m_renderer = nullptr;
    bool m_tried = false;
    int m_width = 0, m_height = 0;
    double m_lineSpacing = 0;
    std::set<std::string> m_fontFiles;
};

} // namespace codrava
