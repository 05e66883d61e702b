#pragma once

#include <QString>

// One event of the analytics event table.
struct QRNGAInfo {
    int id = 0;
    bool enable = true;
    QString type;       // kept, never sent
    QString name;       // the posted name is made from it
    QString describe;   // kept, never sent
    QString extra = QString(QChar(0xFFFF));  // label appended to the name; every send replaces it
};
