#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>

// The look of a media list's rows: which columns play which role, the card and cover
// colours, margins, the name editor's box, strip images and how covers are fitted.
// A list fills one record and hands it to its row painter.
class QXBDelegateInfo
{
public:
    QXBDelegateInfo();
    QXBDelegateInfo(const QXBDelegateInfo& other);
    QXBDelegateInfo& operator=(const QXBDelegateInfo& other);
    ~QXBDelegateInfo();

    int m_coverColumn;
    int m_lastColumn;
    int m_nameColumn;
    // Logical pixels: [0] the card, [1] the cover mask; [2] is left to derived painters.
    int m_cornerRadius[3];
    QColor m_normalColor;
    QColor m_cellColor;
    QColor m_hoverColor;
    QColor m_progressColor;
    QColor m_progressTextColor;
    QColor m_progressMaskColor;
    QColor m_lineColor;
    QColor m_selectedLineColor;
    QColor m_hoverLineColor;
    QColor m_failColor;
    QMargins m_bgMargins;
    QMargins m_coverMargins;
    // Bottom lines: left and right insets at the card's ends, bottom = line height.
    QMargins m_normalLine;
    QMargins m_hoverLine;
    QMargins m_selectedLine;
    // Offsets of the name box from the name cell's left and top, one per edge.
    QRect m_nameRect;
    double m_nameWidthRatio;
    int m_nameMinWidth;
    QString m_defaultCoverPath;
    QString m_bgImagePath;
    QString m_coverMaskPath;
    // 0 stretched, 1 fitted inside on black, 2 cropped to fill.
    int m_coverMode;
};
