#pragma once

#include <QColor>

namespace RN_MEDIA_COM {

// The look of a live level display: how blocks of level samples become bars, a polyline or a
// level meter.
struct AudioDataAttribute
{
    int m_barWidth = 1; // polyline: horizontal step and line width
    int m_blockHeight = 1; // one level step
    int m_barSpacing = 0; // level meter: extra step between bars, below 1 counts as 2
    int m_blockSpacing = 0;
    bool m_showPeaks = false;
    int m_acceleratedFall = 0; // nonzero: peak marks fall faster and faster
    double m_cornerRadius = 0.0; // level meter: -1 is twice the bar width
    QColor m_barColor = Qt::white;
    QColor m_peakColor = Qt::white;
    int m_mode = 0; // 0 nothing, 1 stacked blocks, 2 polyline, 3 level meter
    int m_meterHeight = 80;
    int m_meterBase = 3; // base of the meter bars' exponential fall-off from the centre
    QColor m_meterEdgeColor = QColor(0, 0, 255);
    QColor m_meterCentreColor = Qt::white;
};

} // namespace RN_MEDIA_COM
