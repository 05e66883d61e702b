/*
 * Draws a cloud over a 2:1 box taken from the geometry. cloudBox sizes and centres that box, and
 * creatRectCloudPath places a body rectangle and four ellipses on it. calcRect measures the parts
 * kept apart, while drawImage unites them into one outline.
 */
#include "effects/subtitle/QRectCloudImageDraw.h"

#include <algorithm>

V_EFFECT::vEffectRect QRectCloudImageDraw::cloudBox(const V_EFFECT::vEffectRect &geometry)
{
    // Geometry 100 x 20 gives longer 100 and a box of 100 x 50, moved up 15 to stay centred.
    // Geometry 30 x 40 gives longer 80 and a box of 80 x 40.
    const double longer = std::max(geometry.width, 2 * geometry.height);
    V_EFFECT::vEffectRect box;
    box.width = std::max(10.0, longer);
    if (longer < 10)
        box.height = 5;
    else if (2 * geometry.height < geometry.width)
        box.height = geometry.width / 2;
    else
        box.height = geometry.height;
    box.x = geometry.x + geometry.width / 2 - box.width / 2;
    box.y = geometry.y + geometry.height / 2 - box.height / 2;
    return box;
}

QRectF QRectCloudImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    m_shapeRect = geometry;
    // The bounds are measured with twice the line width as growth. m_imageRect keeps those bounds;
    // only the returned rect gets the extra height below.
    m_imageRect = creatRectCloudPath(cloudBox(geometry), 2 * w, true).boundingRect();
    const double above = geometry.y - m_imageRect.y();
    const double below = m_imageRect.bottom() - (geometry.y + geometry.height);
    // The image reaches as far below the geometry as the cloud rises above it.
    return QRectF(m_imageRect.x(), m_imageRect.y(), m_imageRect.width(),
                  m_imageRect.height() + above - below);
}

V_EFFECT::vEffectRect QRectCloudImageDraw::getCloudRect() const
{
    return cloudBox(localShapeRect());
}

void QRectCloudImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    paintPath(image, creatRectCloudPath(getCloudRect(), a, false), pen, brush);
}

QPainterPath QRectCloudImageDraw::creatRectCloudPath(const V_EFFECT::vEffectRect &box, double a,
                                                     bool separate)
{
    const double X = box.x, Y = box.y, W = box.width, H = box.height;
    const int n = int(a);
    // Each part grows by n and moves out by e, half of n rounded up, so it gains about a/2 on
    // every side.
    const int e = (n + 1) / 2;
    const double right = X + W - 1;
    const double bottom = Y + H - 1;
    const double h1 = 9 * H / 10;
    const double h3 = 5 * H / 6;

    // For a 100 x 50 box at the origin with a = 0: left lobe 45 x 50 centred on x 0, right lobe
    // 41.7 across centred on x 99, and the body spans x 0 to 99 between the two lobe centres.
    const QRectF leftLobe(X - h1 / 2 - e, Y - 1 - e, h1 + n, H + n);
    const QRectF leftBump(X - e, Y - 1 - e - W / 3, 2 * W / 3 + n, 2 * W / 3 + n);
    const QRectF rightLobe(right - h3 / 2 - e, bottom - h3 - e, h3 + n, h3 + n);
    const double leftCentre = leftLobe.center().x();
    const double rightCentre = rightLobe.center().x();
    // Its height takes a rather than n, so a fractional inset is not truncated there.
    const QRectF rightBump(rightCentre - W / 2 - e, Y - W / 6 - e, W / 2 + n, W / 2 + a);
    const QRectF body(leftCentre, bottom - h3 - e - 1, rightCentre - leftCentre, h3 + n);

    QPainterPath path;
    if (separate) {
        // Only its bounds are wanted: the parts stay apart.
        path.addRect(body);
        path.addEllipse(leftLobe);
        path.addEllipse(leftBump);
        path.addEllipse(rightBump);
        path.addEllipse(rightLobe);
        return path;
    }
    path.setFillRule(Qt::WindingFill);
    path.addRect(body);
    for (const QRectF &ellipse : {leftLobe, leftBump, rightBump, rightLobe}) {
        QPainterPath part;
        part.addEllipse(ellipse);
        path = path.united(part);
    }
    return path;
}
