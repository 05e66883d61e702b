/*
 * Plain record of public fields with default values, read by the menu style when it draws; callers
 * set the fields directly, with no setters or checks.
 */
#pragma once

#include <QColor>
#include <QImage>

// Colours, sizes and images from which a menu's style draws it.
class QRNMenuStyleAttribute
{
public:
    // A default-constructed QImage is null, as are the radio, uncheck and check images below.
    QImage m_backgroundImage;
    int m_frameWidth = 3;
    QColor m_frameColor = QColor(225, 225, 225);
    QColor m_areaColor = QColor(225, 225, 225);
    QColor m_itemColor = QColor(225, 225, 225);
    QColor m_itemTextColor = QColor(0, 0, 0);
    QColor m_itemSelectColor = QColor(144, 200, 246);
    QColor m_itemTextSelectColor = QColor(255, 255, 255);
    QColor m_itemEabledColor = QColor(225, 225, 225);
    QColor m_itemTextEabledColor = QColor(109, 109, 109);
    QColor m_separatorColor = QColor(0, 223, 223);
    QImage m_radioImage;
    QImage m_uncheckImage;
    QImage m_checkImage;
    int m_iconSize = 15;
    // These three sizes start at -1, unlike the other sizes; the style that reads them decides
    // what that value selects.
    int m_itemWidth = -1;
    int m_itemHeight = -1;
    int m_frameRadius = 0;
    int m_itemRadius = 0;
    int m_separatorItemHeight = -1;
    int m_hMargin = 0;
};
