#pragma once

#include <QtGlobal>

// One overlay item as the owner and the transform editor exchange it. Position and size
// are fractions of the video frame; the angle is in degrees, clockwise on screen.
class QRNGOGestureSetting {
public:
    virtual ~QRNGOGestureSetting() = default;

    bool bScaleFollowSize = false;
    bool bExtraFlag = false;
    qint64 extraValue = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    qint32 angle = 0;
    bool bFlipBoth = false;
    bool bFlipHorizontal = false;
    double scaleX = 100.0;
    double scaleY = 100.0;
    bool bDisable = false;
    bool bRotatable = true;
    bool bCornerOnly = false;
    void *itemData = nullptr;
    qint32 itemType = 0;
    bool bSelected = false;
};
