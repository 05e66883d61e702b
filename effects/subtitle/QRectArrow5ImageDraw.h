#pragma once

#include "effects/subtitle/QPathRectImageDraw.h"

// "Arrow 5": a block arrow pointing right with a right-angled head.
class QRectArrow5ImageDraw : public QPathRectImageDraw
{
public:
    static constexpr double HeadScale = 1.0;
    // The head's right angle is built into the path; the angle passed is not used.
    static constexpr double HeadAngle = 1.5707963;

    QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) override;
    void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) override;
    virtual QPainterPath CreateRectArrow5Path(const V_EFFECT::vEffectRect &box, double a, double k,
                                              double angle);
};
