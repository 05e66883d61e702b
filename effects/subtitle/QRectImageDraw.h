#pragma once

#include "effects/subtitle/QBaseRectImageDraw.h"

// "Rectangle" (and "Normal"): the inset is a distance from the image border inward.
class QRectImageDraw : public QBaseRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
};
