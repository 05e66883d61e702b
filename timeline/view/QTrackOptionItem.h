#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;
class QPixmap;

// What the row painter hands to every block painter and sub-painter of one row: the row's
// look and the frame sizes.
class QTrackOptionItem
{
public:
    QTrackOptionItem() = default;

    bool showAcceptHeadTail = false;
    QColor rowColor = QColor(255, 255, 255, 255);
    int frameRoundWidth = 4;
    int frameWidth = 1;
    int frameSelectWidth = 1;

    // The 20 x 20 frame picture that block and effect frames stretch by nine-slicing.
    static QImage createImage(const QRect& rect, int radius, int penWidth, const QColor& penColor,
                              const QColor& cornerColor, const QColor& fillColor, bool clearCorners);
    static void drawBtnPixmapBg(QPainter& painter, const QRect& rect, QPixmap& pixmap, bool nineGrid);
    // The radius a frame of the given width is drawn with.
    static int frameRadius(int radius, int width);
};
