#pragma once

#include <QList>
#include <QMetaType>
#include <QtGlobal>

// One overlay item as the transform editor and the owner of the items exchange it:
// the unturned rectangle in frame fractions, scale in percent, angle in degrees clockwise.
class GestureItem {
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double scaleX = 100.0;
    double scaleY = 100.0;
    void *itemData = nullptr; // the owner's record; none means no item
    bool bReserved = false;
    qint32 angle = 0;
    bool bFlipHorizontal = false;
    qint32 reservedValue = 0;
    bool bScaleFollowSize = false;
    bool bFlipBoth = false;
    bool bRotatable = true;
    bool bCornerOnly = false;
    bool bExtraFlag = false;
    qint64 extraValue = 0;
    qint32 itemType = 0;
    bool bSelected = false;
};

Q_DECLARE_METATYPE(GestureItem)
Q_DECLARE_METATYPE(QList<GestureItem>)
