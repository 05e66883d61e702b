#pragma once

#include <QByteArray>

// One registered text background: a picture stretched behind a text layer with margins of
// its own. Copied whole into the registry and into every effect made from it.
struct TextBackgoundEffInfo
{
    static constexpr int ValueCount = 10;
    enum ValueIndex { BaseScale = 0, LeftMargin = 2, RightMargin = 3, TopMargin = 4, BottomMargin = 5 };

    // 1 and 2 are drawn (the same way); any other kind draws nothing.
    qint32 kind = 0;
    QByteArray name;      // UTF-8, the registry's key
    QByteArray imagePath; // UTF-8
    // Base scale of the margins and the four margins; the other values are carried unread.
    double values[ValueCount] = {};
};
