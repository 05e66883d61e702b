#pragma once

#include <QtGlobal>

// What one keyframe changes in its block's layer: offsets added to the angle, position and
// blur, and percentages of the alpha and size.
class QKeyframeInfo
{
public:
    QKeyframeInfo() = default;

    void reset() { *this = QKeyframeInfo(); }
    // Doubles are equal when they differ by less than 0.000001.
    bool operator==(const QKeyframeInfo& other) const;
    bool operator!=(const QKeyframeInfo& other) const { return !(*this == other); }

    qint32 angle = 0;
    double offsetX = 0;
    double offsetY = 0;
    qint32 opacity = 100;
    double sizeX = 100;
    double sizeY = 100;
    double blur = 0;
};
