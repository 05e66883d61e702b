#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Arrow 2": a block arrow pointing left, drawn as one polygon.
class QRectArrow2ImageDraw : public QPathRectImageDraw
{
public:
    static constexpr double HeadScale = 1.2;
    // 60 and 30 degrees, with pi taken as 3.1415926.
    static constexpr double AngleA = 1.0471975333333334;
    static constexpr double AngleB = 0.5235987666666667;

    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectArrow2Path(const V_EFFECT::vEffectRect &box, double a, double k,
                                              double angleA, double angleB);
};
