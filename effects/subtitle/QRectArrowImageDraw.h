#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Arrow 1": a block arrow pointing right, its barbs swept back past the body's end.
class QRectArrowImageDraw : public QPathRectImageDraw
{
public:
    static constexpr double HeadScale = 1.5;
    // 60 and 30 degrees, with pi taken as 3.1415926.
    static constexpr double AngleA = 1.0471975333333334;
    static constexpr double AngleB = 0.5235987666666667;

    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath creatRectArrowPath(const V_EFFECT::vEffectRect &box, int a, double k,
                                            double angleA, double angleB);
};
