#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Cloud": two lobes, two bumps and a body over a 2:1 box that covers the geometry.
class QRectCloudImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath creatRectCloudPath(const V_EFFECT::vEffectRect &box, double a,
                                            bool separate);

    // The cloud box in the image's coordinates.
    V_EFFECT::vEffectRect getCloudRect() const;

    // The cloud box of a geometry: at least 10 x 5, twice as wide as high, centred on it.
    static V_EFFECT::vEffectRect cloudBox(const V_EFFECT::vEffectRect &geometry);
};
