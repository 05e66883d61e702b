#include "widgets/views/QRNDrawViewRoundedInfo.h"

#include "widgets/windows/QBaseImageDraw.h"

QRNDrawViewRoundedInfo::QRNDrawViewRoundedInfo()
    : color(0, 0, 0)
{
}

QImage QRNDrawViewRoundedInfo::createFrameImage(QRect rect, int radius, int penWidth, QColor penColor,
                                                QColor outsideColor, QColor fillColor, bool clearOutside)
{
    // Below one pixel there is no pen at all (a zero width would still draw a hairline).
    if (penWidth < 1) {
        penWidth = 0;
        penColor = Qt::transparent;
    }
    return QBaseImageDraw::createImage(rect, radius, penWidth, penColor, outsideColor, fillColor, clearOutside);
}
