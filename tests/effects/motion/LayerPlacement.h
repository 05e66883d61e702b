#pragma once

// The placement, opacity and angle of a layer record, as the rows of the geometry tables
// give them and compare them.

#include "effects/motion/WMMotionChangeParam.h"

#include <QMetaType>
#include <QString>

#include <cmath>

struct LayerPlacement
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int alpha = 255;
    int angle = 0;

    static LayerPlacement of(const WM_MN::WMMotionChangeParam& param)
    {
        return {param.x, param.y, param.width, param.height, param.alpha, param.angle};
    }

    WM_MN::WMMotionChangeParam record() const
    {
        WM_MN::WMMotionChangeParam param;
        param.x = x;
        param.y = y;
        param.width = width;
        param.height = height;
        param.alpha = alpha;
        param.angle = angle;
        return param;
    }

    // Equal positions and sizes up to the last few bits of a double; opacity and angle exactly.
    bool matches(const LayerPlacement& other, double tolerance = 1e-12) const
    {
        return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance
            && std::fabs(width - other.width) <= tolerance && std::fabs(height - other.height) <= tolerance
            && alpha == other.alpha && angle == other.angle;
    }

    QString toString() const
    {
        return QString("(x %1, y %2, w %3, h %4, alpha %5, angle %6)")
            .arg(x, 0, 'g', 17)
            .arg(y, 0, 'g', 17)
            .arg(width, 0, 'g', 17)
            .arg(height, 0, 'g', 17)
            .arg(alpha)
            .arg(angle);
    }
};
Q_DECLARE_METATYPE(LayerPlacement)
