#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Bubble 1": a thought bubble whose trail of two circles runs to the lower left.
class QRectBubble1ImageDraw : public QPathRectImageDraw
{
public:
    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectBubble1Path(const V_EFFECT::vEffectRect &box, double a);

    // The main ellipse and the two trail circles of a bubble, trail to the lower left.
    struct Parts
    {
        QRectF ellipse;
        QPointF nearCentre;
        int nearRadius = 0;
        QPointF farCentre;
        int farRadius = 0;
    };
    static Parts bubbleParts(const V_EFFECT::vEffectRect &box, double a);
    static QPainterPath partsPath(const Parts &parts, double a);
};
