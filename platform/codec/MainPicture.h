// The main file's pictures as a conversion's output or a player's main settings ask for
// them: the two crop rectangles (the second inside the first), a horizontal mirror,
// quarter turns, its colours, then bars that keep its aspect inside the output size.
#pragma once

#include "platform/codec/OutputParams.h"
#include "platform/codec/PictureLook.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace codrava {

class MainPicture {
public:
    explicit MainPicture(const OutputParams::Settings& settings);
    ~MainPicture();
    MainPicture(const MainPicture&) = delete;
    MainPicture& operator=(const MainPicture&) = delete;

    // False when the pictures pass unchanged.
    bool active() const { return m_active; }
    // The size a width × height picture of that format comes out at.
    void outputSize(int width, int height, AVPixelFormat format, int& outWidth, int& outHeight) const;
    // The turned picture, valid until the next call; null when it could not be made.
    AVFrame* apply(const AVFrame* frame);

private:
    struct Crop {
        int left, top, width, height;
    };
    Crop cropOf(int width, int height, AVPixelFormat format) const;
    bool transformable(AVPixelFormat format) const;
    // The turned picture's size with the bars that bring it to the output's aspect.
    void paddedSize(int width, int height, AVPixelFormat format, int& outWidth, int& outHeight) const;
    void fillBars(AVFrame* frame) const;

    double m_crop[4] = {0, 0, 1, 1}; // both rectangles in one, fractions of the source
    bool m_mirror = false;
    int m_quarters = 0; // clockwise
    PictureLook m_look;
    int m_aspectWidth = 0; // with bars: the output size whose aspect the picture keeps
    int m_aspectHeight = 0;
    uint32_t m_barColor = 0xFF000000;
    bool m_active = false;
    AVFrame* m_plain = nullptr;
    AVFrame* m_out = nullptr;
    SwsContext* m_sws = nullptr;
};

} // namespace codrava
