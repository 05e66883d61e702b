#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Arrow 3": a chevron pointing right with a notched tail, its edges at 60 degrees.
class QRectArrow3ImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectArrow3Path(const V_EFFECT::vEffectRect &box, double a);
};
