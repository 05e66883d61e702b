#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether and how items and their images get rounded corners.
class QRNDrawViewRoundedInfo
{
public:
    QRNDrawViewRoundedInfo();

    // A rounded-rectangle image whose interior and corner areas are painted separately.
    static QImage createFrameImage(QRect rect, int radius, int penWidth, QColor penColor, QColor outsideColor,
                                   QColor fillColor, bool clearOutside);

    int radius = 0;
    QColor color;
    bool useFrameImage = true;
    int imageRadius = 0;
    bool imageUseFrameImage = true;
};
