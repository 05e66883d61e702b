#pragma once

#include <QString>

class QFont;

// Static helpers of the widget layer: size texts, the resources folder, a tolerant
// double comparison and a word wrapper that fits a text to a pixel width.
class QVeAnyUtiliy
{
public:
    QVeAnyUtiliy();

    static void QDpiScaleInit();
    static float getDpiScale();
    static QString converSize(quint64 bytes);
    static QString getResourcePath();
    static bool equalDouble(double a, double b);
    static QString splitStringline(QString text, QFont& font, int width);
};
