#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Flower": a round disc with eight round petals on its rim.
class QRectFlowerImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectFlowerPath(const V_EFFECT::vEffectRect &box, double a);
};
