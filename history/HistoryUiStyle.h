#pragma once

#include <QColor>

// The look of a general history list: table, header, row colours and the row painter's lines.
class HistoryUiStyle
{
public:
    QColor tableBgColor{40, 40, 40};
    QColor headerBgColor{40, 40, 40};
    QColor headerTextColor{255, 255, 255};
    int headerHeight = 40;
    QColor hoverBgColor{64, 64, 64};
    QColor hoverTextColor{255, 255, 255};
    QColor evenRowBgColor{53, 53, 53};
    QColor oddRowBgColor{53, 53, 53};
    QColor oddRowTextColor{255, 255, 255};
    QColor evenRowTextColor{255, 255, 255};
    QColor deletedTextColor{255, 255, 255};
    int rowHeight = 70;
    QColor selectedBgColor{80, 80, 80};
    QColor selectedTextColor{255, 255, 255};
    QColor bottomLineColor{40, 40, 40};
    bool showBottomLine = false;
    bool wordWrap = false;
    bool showGrid = false;
};
