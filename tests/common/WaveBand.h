#pragma once

// A waveform as drawn over a steady tone: a band of light columns. A column in it that the
// light colour covers for less than most of the band's height is a gap.
#include <QImage>
#include <QRect>
#include <QVector>

#include <algorithm>

namespace WaveBand {

// Pixels of column `x` between `top` and `bottom` in the waveform's light colour.
inline int lightPixels(const QImage& image, int x, int top, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        count += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    return count;
}

// The columns of `area` whose light run is under `share` of the tallest one there.
inline QVector<int> gaps(const QImage& image, const QRect& area, double share = 0.6)
{
    QVector<int> heights;
    for (int x = area.left(); x <= area.right(); ++x)
        heights << lightPixels(image, x, area.top(), area.bottom());
    const int band = heights.isEmpty() ? 0 : *std::max_element(heights.begin(), heights.end());
    QVector<int> found;
    for (int i = 0; i < heights.size(); ++i)
        if (heights[i] < share * band)
            found << area.left() + i;
    return found;
}

} // namespace WaveBand
