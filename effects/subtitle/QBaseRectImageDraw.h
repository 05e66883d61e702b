#pragma once

#include "effects/subtitle/vEffectRect.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

// Turns the rectangle of a vector shape into pixels: calcRect tells where the image of the
// shape goes on the canvas and how large it is, drawImage paints the shape into an image of
// that size, once for the outline and once for the fill. Drawers live on the stack for one
// drawing and are never deleted through this base.
class QBaseRectImageDraw
{
public:
    // A straight-alpha ARGB image of the given size, fully transparent.
    static QImage creatImage(int width, int height);

    virtual QRectF calcRect(const V_EFFECT::vEffectRect &geometry, int w) = 0;
    virtual void drawImage(QImage *image, int a, const QPen &pen, const QBrush &brush) = 0;

protected:
    ~QBaseRectImageDraw() = default;

    // Paints one path antialiased with the given pen and brush.
    static void paintPath(QImage *image, const QPainterPath &path, const QPen &pen,
                          const QBrush &brush);
};

// The ellipse inscribed in a rectangle.
QPainterPath getRoundPath(const QRectF &rect);
