#include "effects/subtitle/QRoundedRectImageDraw.h"

#include <QPainter>

QRectF QRoundedRectImageDraw::calcRect(const V_EFFECT::vEffectRect &geometry, int w)
{
    return QRectF(geometry.x - w - geometry.height / 2, geometry.y - w,
                  geometry.width + 2 * w + geometry.height, geometry.height + 2 * w);
}

void QRoundedRectImageDraw::drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush)
{
    if (!image || image->isNull())
        return;
    const int h = image->height() - 2 * a;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(brush);
    // The painter caps each radius at half the side, so the ends come out as half circles.
    painter.drawRoundedRect(QRectF(a, a, image->width() - 2 * a, h), h / 2, h, Qt::AbsoluteSize);
}
