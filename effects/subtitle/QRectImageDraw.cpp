/*
 * Draws a rectangle that fills the image. calcRect grows the geometry by w on every side, and
 * drawImage draws an antialiased rectangle a pixels inside the image border, skipping null images.
 */
#include "effects/subtitle/QRectImageDraw.h"

#include <QPainter>

QRectF QRectImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return QRectF(geometry.x - w, geometry.y - w, geometry.width + 2 * w, geometry.height + 2 * w);
}

void QRectImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    if (!image || image->isNull())
        return;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRect(image->rect().adjusted(a, a, -a, -a));
}
