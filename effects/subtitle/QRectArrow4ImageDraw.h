/*
 * Declares the left chevron drawer; its virtual path method takes the outward growth as a double
 * and truncates the corners to whole pixels.
 */
#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Arrow 4": the chevron of "Arrow 3" pointing left.
class QRectArrow4ImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectArrow4Path(const V_EFFECT::vEffectRect &box, double a);
};
