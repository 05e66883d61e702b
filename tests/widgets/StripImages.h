#pragma once

// Fixture images for drawn controls: flat colours that survive smooth scaling at region centres.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QVector>

namespace StripImages {

// A strip of equal pictures side by side, picture k filled with colours[k].
inline QImage strip(int width, int height, const QVector<QColor>& colours)
{
    QImage image(width, height, QImage::Format_ARGB32);
    const int w = width / colours.size();
    QPainter painter(&image);
    for (int k = 0; k < colours.size(); ++k)
        painter.fillRect(k * w, 0, (k == colours.size() - 1) ? width - k * w : w, height, colours[k]);
    return image;
}

inline QVector<QColor> stateColours()
{
    return {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200), QColor(200, 200, 30)};
}

// Whether two colours match within a small tolerance (smooth scaling, antialiasing).
inline bool near(QColor a, QColor b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

}
