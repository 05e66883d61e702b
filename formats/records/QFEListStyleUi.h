#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

// The look of one list pane of the format picker. A plain value: copies carry every
// field, those only other panes read included.
class QFEListStyleUi
{
public:
    QFEListStyleUi();

    QColor listBgColor;
    QColor tableBgColor;
    QColor hoverBgColor;
    QColor hoverTextColor;
    QColor selectedBgColor;
    QColor selectedTextColor;
    QColor evenRowBgColor;
    QColor oddRowBgColor;
    QColor oddRowTextColor;
    QColor evenRowTextColor;
    QColor spareColor; // left invalid; no pane reads it
    QColor selectBottomLineColor;
    QColor lineColor;
    QColor splitLineColor;
    QFont listFont;
    QMargins dlgMargins;
    QMargins listMargins;
    QMargins itemMargins;
    QColor roundedColor;
    int roundedRadius = 0;
    int itemHeight = 25;
    int iconColumnWidth = 50;
    QString stringSign;
    bool showQualityWgt = true;
};
