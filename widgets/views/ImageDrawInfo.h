#pragma once

#include <QColor>

// How one image is filled, overlaid and rounded when a view paints it.
class ImageDrawInfo
{
public:
    ImageDrawInfo();

    QColor bgColor;
    bool drawBgWhenNull = false;
    QColor roundedColor;
    int radius = 0;
    bool useFrameImage = false;
    QColor fgColor;
};
