// The main file's pictures as a conversion's output or a player's main settings ask for
// them: the two crop rectangles (the second inside the first) shown at the crop size's
// shape, a horizontal mirror, quarter turns, its colours, then bars that keep its aspect
// inside the output size.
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
    // Whether width x height pictures of that format pass unchanged (bars that are not
    // needed at that size are no change).
    bool leavesUnchanged(int width, int height, AVPixelFormat format) const;
    // The size a width × height picture of that format comes out at.
    void outputSize(int width, int height, AVPixelFormat format, int& outWidth, int& outHeight) const;
    // The turned picture, valid until the next call; null when it could not be made.
    AVFrame* apply(const AVFrame* frame);

private:
    struct Crop {
        int left, top, width, height;
        int shownWidth, shownHeight; // reshaped, before the turn
    };
    Crop cropOf(int width, int height, AVPixelFormat format) const;
    bool transformable(AVPixelFormat format) const;
    // The turned picture's size with the bars that bring it to the output's aspect.
    void paddedSize(const Crop& c, AVPixelFormat format, int& outWidth, int& outHeight) const;
    void fillBars(AVFrame* frame) const;
    // The cut region scaled to its shown size, valid until the next call; null on failure.
    AVFrame* reshaped(const AVFrame* frame, const Crop& c);

    double m_crop[4] = {0, 0, 1, 1}; // both rectangles in one, fractions of the source
    int m_shapeWidth = 0; // the shape the crop is shown at, in the source's orientation; 0 its own
    int m_shapeHeight = 0;
    bool m_mirror = false;
    int m_quarters = 0; // clockwise
    PictureLook m_look;
    int m_aspectWidth = 0; // with bars: the output size whose aspect the picture keeps
    int m_aspectHeight = 0;
    uint32_t m_barColor = 0xFF000000;
    bool m_active = false;
    AVFrame* m_plain = nullptr;
    AVFrame* m_out = nullptr;
    AVFrame* m_shaped = nullptr;
    SwsContext* m_sws = nullptr;
    SwsContext* m_shapeSws = nullptr;
};

} // namespace codrava
