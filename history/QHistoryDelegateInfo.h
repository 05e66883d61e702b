#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

// The look of a history row card, handed to the row painter as a whole.
class QHistoryDelegateInfo
{
public:
    enum CoverDrawMode { CoverStretch = 0, CoverFit = 1, CoverCrop = 2 };

    QHistoryDelegateInfo() = default;
    QHistoryDelegateInfo(const QHistoryDelegateInfo& other) = default;
    QHistoryDelegateInfo& operator=(const QHistoryDelegateInfo& other) = default;

    int coverColumn = 0;
    int lastColumn = 0;          // right-most column of the card
    int itemRadius = 0;          // logical pixels, of the generated row strip
    int coverRadius = 0;         // logical pixels, of the generated cover frame
    QColor normalColor{255, 255, 255};
    QColor baseColor{Qt::transparent}; // filled over the whole cell first
    QColor hoverColor{255, 255, 255};
    QColor lineColor{255, 255, 255};
    QColor hoverLineColor{255, 255, 255};
    QColor selectedLineColor{255, 255, 255};
    QMargins itemMargins{0, 0, 0, 0};   // top and bottom everywhere, left in column 0, right in lastColumn
    QMargins coverMargins{5, 5, 5, 5};  // the cover inside the cover cell's card
    QMargins lineMargins{0, 0, 0, 0};   // left in column 0, right in lastColumn, bottom = thickness
    QMargins hoverLineMargins{0, 0, 0, 0};
    QMargins selectedLineMargins{0, 0, 0, 0};
    QString defaultCoverPath;
    QString itemImagePath;       // a row strip file in place of the generated one
    QString coverImagePath;      // a cover frame strip file in place of the generated one
    int coverDrawMode = CoverStretch; // any other value stretches too
};
