#pragma once

#include <QtGlobal>

// The geometry a combined block's child is converted in: its angle, position and size, its
// scales in percent, whether it is a text, and whether a text takes the scale of the
// combined block's frame.
class QRNGeometryInfo
{
public:
    qint32 angle = 0;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double scaleX = 100;
    double scaleY = 100;
    bool isText = false;
    bool adoptScale = false;
};
