/*
 * Draws the frame pictures the track rows use. createImage paints a rounded frame whose pen stays
 * inside the bounds, then paints or erases the four corner pieces outside the rounding.
 * drawBtnPixmapBg stretches the top-left quarter of a pixmap into a target rectangle, either whole
 * or by nine slices so corners keep their size. frameRadius picks the radius a frame of a given
 * width is drawn with.
 */
#include "timeline/view/QTrackOptionItem.h"

#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

QImage QTrackOptionItem::createImage(const QRect& rect, int radius, int penWidth, const QColor& penColor,
                                     const QColor& cornerColor, const QColor& fillColor, bool clearCorners)
{
    QImage image(rect.width(), rect.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bounds(0, 0, rect.width(), rect.height());
    // The pen runs just inside the border, so that at half size the frame shows its full
    // logical width in its own colour instead of half of it blended into the block.
    const qreal half = penWidth / 2.0;
    QPainterPath line;
    // Example: penWidth 2 and radius 4 give a rectangle inset by 1 on each side and a radius of 3;
    // the radius never drops below 0.
    line.addRoundedRect(bounds.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                        std::max(0.0, radius - half), Qt::AbsoluteSize);
    // A pen width of 0 draws only the fill.
    painter.setPen(penWidth > 0 ? QPen(penColor, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin) : QPen(Qt::NoPen));
    painter.setBrush(fillColor);
    painter.drawPath(line);

    QPainterPath rounded;
    rounded.addRoundedRect(bounds, radius, radius, Qt::AbsoluteSize);
    QPainterPath corners;
    // The rectangle plus the rounded rectangle under the odd-even rule leaves only the four corner
    // pieces outside the rounding, which get cornerColor.
    corners.addRect(bounds);
    corners.addPath(rounded);
    corners.setFillRule(Qt::OddEvenFill);
    painter.setPen(Qt::NoPen);
    painter.fillPath(corners, cornerColor);
    if (clearCorners) {
        // Clear mode erases the corner pixels to full transparency, whatever was painted there
        // before.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(corners, Qt::transparent);
    }
    return image;
}

void QTrackOptionItem::drawBtnPixmapBg(QPainter& painter, const QRect& rect, QPixmap& pixmap, bool nineGrid)
{
    if (!nineGrid) {
        // Only the pixmap's top-left quarter, width/2 by height/2, is ever used as the source.
        QBaseImageDraw::drawPixmap(painter, rect, QRect(0, 0, pixmap.width() / 2, pixmap.height() / 2), pixmap);
        return;
    }
    const int x = rect.left(), y = rect.top(), W = rect.width(), H = rect.height();
    const int PW = pixmap.width() / 2, PH = pixmap.height() / 2;
    // Corners are a third of the smaller of source and target. Example: a 40 x 40 pixmap gives a
    // 20 x 20 source; with a 100 x 30 target the corners are 6 x 6, the target middle 88 x 18 and
    // the source middle 8 x 8.
    const int cw = std::min(PW, W) / 3, ch = std::min(PH, H) / 3;
    const int mw = W - 2 * cw, mh = H - 2 * ch, smw = PW - 2 * cw, smh = PH - 2 * ch;
    auto part = [&](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh) {
        // Slices without size in target or source are skipped, as when a third rounds down to 0.
        if (tw > 0 && th > 0 && sw > 0 && sh > 0)
            QBaseImageDraw::drawPixmap(painter, QRect(tx, ty, tw, th), QRect(sx, sy, sw, sh), pixmap);
    };
    part(x, y, cw, ch, 0, 0, cw, ch);
    part(x + cw, y, mw, ch, cw, 0, smw, ch);
    part(x + W - cw, y, cw, ch, PW - cw, 0, cw, ch);
    part(x, y + ch, cw, mh, 0, ch, cw, smh);
    part(x + cw, y + ch, mw, mh, cw, ch, smw, smh);
    part(x + W - cw, y + ch, cw, mh, PW - cw, ch, cw, smh);
    part(x, y + H - ch, cw, ch, 0, PH - ch, cw, ch);
    part(x + cw, y + H - ch, mw, ch, cw, PH - ch, smw, ch);
    part(x + W - cw, y + H - ch, cw, ch, PW - cw, PH - ch, cw, ch);
}

int QTrackOptionItem::frameRadius(int radius, int width)
{
    // Examples with radius 4: width 3 gives 2, width 5 gives 3, width 8 keeps 4; a radius of 0 is
    // always kept.
    if (radius > 0 && width <= radius)
        return width - 1;
    if (radius > 0 && width < 7)
        return 3;
    return radius;
}
