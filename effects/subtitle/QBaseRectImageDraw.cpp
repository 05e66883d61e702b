/*
 * Provides the shared drawing steps: a fully transparent ARGB image to draw into, one antialiased
 * path paint, and the ellipse path.
 */
#include "effects/subtitle/QBaseRectImageDraw.h"

#include <QPainter>

QImage QBaseRectImageDraw::creatImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A failed allocation gives a null image, which is returned as it is, so callers must check
    // isNull.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    const QPainter::CompositionMode previous = painter.compositionMode();
    // A new QImage holds uninitialised pixels; Clear mode sets every one to transparent zero,
    // whatever the brush colour.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(image.rect(), QBrush(Qt::SolidPattern));
    painter.setCompositionMode(previous);
    return image;
}

void QBaseRectImageDraw::paintPath(QImage *image, const QPainterPath &path, const QPen &pen,
                                   const QBrush &brush)
{
    // A null pointer or a null image makes this do nothing.
    if (!image || image->isNull())
        return;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(path);
}

QPainterPath getRoundPath(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}
