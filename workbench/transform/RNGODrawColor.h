#pragma once

#include <QColor>

// The colours one item is drawn with: a solid and a dashed outline, handle dots and rings.
struct RNGODrawColor {
    QColor lineBackColor{0, 0, 0, 255};
    QColor lineColor{255, 255, 255, 255};
    QColor pointColor{255, 203, 45, 255};
    QColor pointBorderColor{0, 0, 0, 255};
};
