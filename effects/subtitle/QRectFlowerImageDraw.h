#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Flower": a round disc with eight round petals on its rim.
class QRectFlowerImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectFlowerPath(const V_EFFECT::vEffectRect &box, double a);

private:
    // The disc and the petals as overlapping parts under the winding rule: the same area
    // and bounds as their union, without its cost. Only an outline needs the union.
    static QPainterPath flowerParts(const V_EFFECT::vEffectRect &box, double a);
};
