/*
 * Builds a thought bubble from three ellipses: one around the padded box, scaled by root two and
 * grown by a, and two trail circles below its lower left. bubbleParts computes the geometry and
 * partsPath adds the ellipses to one path. Bubble 2 reuses both.
 */
#include "effects/subtitle/QRectBubble1ImageDraw.h"

#include <algorithm>

QRectBubble1ImageDraw::Parts QRectBubble1ImageDraw::bubbleParts(const V_EFFECT::vEffectRect &box,
                                                                double a)
{
    const double bx = box.x - 6, by = box.y - 4, bw = box.width + 12, bh = box.height + 8;
    const int iw = int(bw);
    const int ih = int(bh);
    // The ellipse that passes through the box's corners, with this rounding of root two.
    const int ew = int(iw * 1.414213562373);
    const int eh = int(ih * 1.414213562373);
    const int ex = int(bx - (ew - iw) * 0.5);
    const int ey = int(by - (eh - ih) * 0.5);

    Parts parts;
    parts.ellipse = QRectF(int(ex - a), int(ey - a), int(ew + 2 * a), int(eh + 2 * a));
    const int shorter = std::min(iw, ih);
    // The radii follow the shorter padded side. Near is an eighth of it, held to 4 to 20, and far
    // is a sixteenth, held to 2 to 12. Box 100 x 20 gives shorter 28, near 4 and far 2.
    parts.nearRadius = std::min(std::max(shorter >> 3, 4), 20);
    parts.farRadius = std::min(std::max(shorter >> 4, 2), 12);
    const int left = int(bx);
    // The trail centres stay where they are as a changes; only the ellipse and the circles' radii
    // grow with a.
    parts.nearCentre = QPointF(left, ey + eh + parts.nearRadius / 4);
    parts.farCentre = QPointF(ex + (left - ex) / 2,
                              ey + eh + parts.nearRadius / 4 + parts.nearRadius
                                  + parts.farRadius / 2);
    return parts;
}

QPainterPath QRectBubble1ImageDraw::partsPath(const Parts &parts, double a)
{
    QPainterPath path;
    path.addEllipse(parts.ellipse);
    path.addEllipse(parts.nearCentre, parts.nearRadius + a, parts.nearRadius + a);
    path.addEllipse(parts.farCentre, parts.farRadius + a, parts.farRadius + a);
    return path;
}

QPainterPath QRectBubble1ImageDraw::CreateRectBubble1Path(const V_EFFECT::vEffectRect &box,
                                                          double a)
{
    return partsPath(bubbleParts(box, a), a);
}

QRectF QRectBubble1ImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return storeBalanced(geometry, CreateRectBubble1Path(geometry, w), true);
}

void QRectBubble1ImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    // The inset is halved before it reaches the path, while calcRect passes the full line width.
    paintPath(image, CreateRectBubble1Path(localShapeRect(), a / 2), pen, brush);
}
