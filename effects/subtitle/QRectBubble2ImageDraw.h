#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Bubble 2": the thought bubble mirrored, its trail running to the lower right.
class QRectBubble2ImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectBubble2Path(const V_EFFECT::vEffectRect &box, double a);
};
