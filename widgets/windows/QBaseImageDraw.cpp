/*
 * Draws images whose files hold scale times the pixels of their logical size. Every rectangle a
 * caller passes is logical, and only the source rectangle is multiplied by the scale before it
 * reaches QPainter, so the target keeps its logical size on screen. drawBtnImageBg uses the same
 * scaling to split a picture into nine parts, keeping the corners at their size and stretching the
 * edges and centre. The other helpers build shapes from scratch: a rounded-rectangle path with
 * quadratic corners, and an ARGB image of an outlined, filled rounded rectangle.
 */
#include "widgets/windows/QBaseImageDraw.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
// Logical source rectangle to file pixels, e.g. (2, 3, 10, 4) at scale 2 becomes (4, 6, 20, 8).
QRectF scaled(const QRect& r, int scale)
{
    return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
}

QRectF asF(const QRect& r)
{
    return QRectF(r.left(), r.top(), r.width(), r.height());
}
}

// Smooth transform is needed because the source is always shrunk onto a target of logical size.
void QBaseImageDraw::drawImage(QPainter& painter, const QRect& target, const QRect& source, const QImage& image,
                               int scale)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(asF(target), image, scaled(source, scale));
}

void QBaseImageDraw::drawPixmap(QPainter& painter, const QRect& target, const QRect& source, const QPixmap& pixmap)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Pixmaps are always taken as 2x; there is no scale parameter here.
    painter.drawPixmap(asF(target), pixmap, scaled(source, 2));
}

void QBaseImageDraw::drawBtnImageBg(QPainter& painter, const QRect& target, const QImage& image, bool nineGrid,
                                    int scale)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Logical size of the picture, e.g. a 120 by 60 file at scale 2 gives IW 60 and IH 30.
    const int IW = image.width() / scale, IH = image.height() / scale;
    if (!nineGrid) {
        painter.drawImage(asF(target), image, scaled(QRect(0, 0, IW, IH), scale));
        return;
    }

    const int x = target.left(), y = target.top(), W = target.width(), H = target.height();
    // Each corner is a third of the smaller of picture and target, so two corners never overlap.
    // Example: IW 60, IH 30 over a 100 by 40 target gives cw 20 and ch 10.
    const int cw = std::min(IW, W) / 3, ch = std::min(IH, H) / 3;
    // Source rectangles in logical pixels of the picture.
    auto part = [&](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh) {
        painter.drawImage(QRectF(tx, ty, tw, th), image, scaled(QRect(sx, sy, sw, sh), scale));
    };

    // Corners copy source to target at equal logical size, so they are never stretched.
    part(x, y, cw, ch, 0, 0, cw, ch);
    part(x + W - cw, y, cw, ch, IW - cw, 0, cw, ch);
    // The top and bottom middle parts exist only when the target is wider than two corners; in the
    // example the 20-wide source middle stretches over 60.
    if (2 * cw < W)
        part(x + cw, y, W - 2 * cw, ch, cw, 0, IW - 2 * cw, ch);
    part(x, y + H - ch, cw, ch, 0, IH - ch, cw, ch);
    part(x + W - cw, y + H - ch, cw, ch, IW - cw, IH - ch, cw, ch);
    if (2 * cw < W)
        part(x + cw, y + H - ch, W - 2 * cw, ch, cw, IH - ch, IW - 2 * cw, ch);
    // Side parts and centre need the target taller than two corners; in the example 20 is less
    // than 40, and the centre is drawn because 2*ch, 20, differs from IH, 30.
    if (2 * ch < H) {
        part(x, y + ch, cw, H - 2 * ch, 0, ch, cw, IH - 2 * ch);
        part(x + W - cw, y + ch, cw, H - 2 * ch, IW - cw, ch, cw, IH - 2 * ch);
        if (2 * ch != IH)
            part(x + cw, y + ch, W - 2 * cw, H - 2 * ch, cw, ch, IW - 2 * cw, IH - 2 * ch);
    }
}

QImage QBaseImageDraw::statePicture(const QImage& strip, int k, int count)
{
    // Integer split of the strip, e.g. width 400 with count 4 gives 100-wide pictures, and k 2
    // copies columns 200 to 299.
    const int w = strip.width() / count;
    QImage picture = strip.copy(k * w, 0, w, strip.height());
    // Ratio 2 makes the copy paint at half its pixel size, like the 2x files.
    picture.setDevicePixelRatio(2);
    return picture;
}

QPainterPath QBaseImageDraw::GetRoundedRectanglePath(const QRectF& rect, double radius)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // The radius is capped at half the shorter side, truncated first: w 30.6, h 21 and radius 15
    // give r 10.
    const double r = std::min(radius, double(int(std::min(w, h)) / 2));
    // The path starts at the right end of the top edge and runs anticlockwise; each corner is a
    // quadratic curve with its control point at the rectangle's corner.
    QPainterPath path(QPointF(x + w - r, y));
    path.lineTo(x + r, y);
    path.quadTo(x, y, x, y + r);
    path.lineTo(x, y + h - r);
    path.quadTo(x, y + h, x + r, y + h);
    path.lineTo(x + w - r, y + h);
    path.quadTo(x + w, y + h, x + w, y + h - r);
    path.lineTo(x + w, y + r);
    path.quadTo(x + w, y, x + w - r, y);
    path.closeSubpath();
    return path;
}

QImage QBaseImageDraw::createImage(const QRect& rect, int radius, int penWidth, const QColor& penColor,
                                   const QColor& cornerColor, const QColor& fillColor, bool clearCorners)
{
    QImage image(rect.width(), rect.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath rounded;
    // The rounded outline is built in the rect's own coordinates, with the radius in pixels.
    rounded.addRoundedRect(QRectF(rect), radius, radius, Qt::AbsoluteSize);
    painter.setPen(QPen(penColor, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(fillColor);
    painter.drawPath(rounded);

    QPainterPath corners;
    corners.addRect(QRectF(rect));
    // Rectangle plus outline under odd-even fill leaves only the four corner areas outside the
    // rounding.
    corners.addPath(rounded);
    corners.setFillRule(Qt::OddEvenFill);
    painter.setPen(Qt::NoPen);
    // Painting the corners also covers the part of the pen stroke that lies outside the rounded
    // outline.
    painter.fillPath(corners, cornerColor);
    if (clearCorners) {
        // Clear mode erases those corner pixels to full transparency instead of blending over
        // them.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(corners, Qt::transparent);
    }
    painter.end();
    return image;
}
