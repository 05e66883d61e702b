#pragma once

#include <QColor>

// The five project colours the application sets at start; windows read title, label and link colours here.
class QRNProjectPalette
{
public:
    QColor textColor = QColor(0, 0, 0);
    QColor auxColor1 = QColor(0, 0, 0);
    QColor auxColor2 = QColor(0, 0, 0);
    QColor linkColor = QColor(0, 0, 255);
    QColor auxColor3 = QColor(255, 0, 0);
};
