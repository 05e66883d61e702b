#pragma once

#include <QColor>

// Sizes and colours of a tab scroll view.
struct QRNTabScrollViewStyle
{
    // Width of the tab strip in a vertical view, its height in a horizontal one.
    int tabAreaSize = 100;
    QColor tabAreaColor = QColor(125, 125, 125);
    QColor contentAreaColor = QColor(255, 255, 255);
    // Gap between the tab strip and the pages.
    int separatorWidth = 0;
    QColor separatorColor = QColor(0, 0, 0);
};
