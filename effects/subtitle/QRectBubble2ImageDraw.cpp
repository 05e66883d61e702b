/*
 * Draws Bubble 2 from the Bubble 1 parts, with the trail circles' centres reflected about the
 * ellipse's vertical centre line and their radii and heights kept.
 */
#include "effects/subtitle/QRectBubble2ImageDraw.h"

#include "effects/subtitle/QRectBubble1ImageDraw.h"

QPainterPath QRectBubble2ImageDraw::CreateRectBubble2Path(const V_EFFECT::vEffectRect &box,
                                                          double a)
{
    QRectBubble1ImageDraw::Parts parts = QRectBubble1ImageDraw::bubbleParts(box, a);
    // The trail's centres are mirrored about the main ellipse's centre line.
    const double axis2 = 2 * (int(parts.ellipse.x()) + int(parts.ellipse.width()) / 2);
    parts.nearCentre.setX(axis2 - parts.nearCentre.x());
    parts.farCentre.setX(axis2 - parts.farCentre.x());
    return QRectBubble1ImageDraw::partsPath(parts, a);
}

QRectF QRectBubble2ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectBubble2Path(geometry, w), false);
}

void QRectBubble2ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, CreateRectBubble2Path(localShapeRect(), a), pen, brush);
}
