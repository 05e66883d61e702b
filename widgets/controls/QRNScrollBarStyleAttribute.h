#pragma once

#include <QColor>
#include <QImage>

// The look of the thin scroll bar: groove, hover track and the handle's three colours.
class QRNScrollBarStyleAttribute
{
public:
    QRNScrollBarStyleAttribute();

    QColor m_grooveColor;
    QColor m_trackColor;
    QImage m_spareImage;
    int m_extent = 11;
    bool m_alwaysShowTrack = false;
    QColor m_lineColor;
    QColor m_spareColor1;
    QColor m_spareColor2;
    QColor m_spareColor3;
    QColor m_spareColor4;
    bool m_spareFlag = true;
    QColor m_handleColor;
    QColor m_handlePressColor;
    QColor m_handleHoverColor;
    int m_handleMargin = 0;
    // -1: half the bar's thickness.
    int m_radius = -1;
};
