#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>

class QImage;
class QPainter;
class QPixmap;

// Static drawing of double-resolution images: every image file holds twice the pixels of the
// logical size it is shown at, and source rectangles are given in logical pixels. A picture
// decoded at the size it is drawn (scale 1) is drawn by the same rules.
class QBaseImageDraw
{
public:
    QBaseImageDraw() = default;

    static void drawImage(QPainter& painter, const QRect& target, const QRect& source, const QImage& image,
                          int scale = 2);
    static void drawPixmap(QPainter& painter, const QRect& target, const QRect& source, const QPixmap& pixmap);
    // The whole image over the target, as a nine-part grid whose corners keep their size, or stretched.
    static void drawBtnImageBg(QPainter& painter, const QRect& target, const QImage& image, bool nineGrid,
                               int scale = 2);
    // Picture k of a strip of count equal pictures side by side, as its own 2x image.
    static QImage statePicture(const QImage& strip, int k, int count = 4);
    static QPainterPath GetRoundedRectanglePath(const QRectF& rect, double radius);
    static QImage createImage(const QRect& rect, int radius, int penWidth, const QColor& penColor,
                              const QColor& cornerColor, const QColor& fillColor, bool clearCorners);
};
