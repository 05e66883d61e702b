#pragma once

#include "effects/subtitle/QBaseRectImageDraw.h"

// "RoundedRect": a bar with half-circle ends, widened by half its height on each side.
class QRoundedRectImageDraw : public QBaseRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
};
