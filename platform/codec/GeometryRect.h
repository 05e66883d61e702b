// A rectangle of fractions laid over an open picture size, in whole pixels. Shared by
// the library's geometry objects and the recording double, so both answer alike.
#pragma once

#include <cmath>

namespace codrava {

struct GeometryRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    static GeometryRect over(int openWidth, int openHeight, double x, double y, double w, double h)
    {
        const auto pixels = [](double fraction, int size) {
            return static_cast<int>(std::lround(fraction * size));
        };
        return {pixels(x, openWidth), pixels(y, openHeight), pixels(w, openWidth), pixels(h, openHeight)};
    }
};

} // namespace codrava
