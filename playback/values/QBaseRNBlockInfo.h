#pragma once

#include <QImage>
#include <QString>

// A block payload of the same family as the layer records; nothing operates on it beyond copies.
class QBaseRNBlockInfo
{
public:
    qint32 kind = 0;
    qint64 values[4] = {0, 0, 0, 0};
    QString title;
    QImage picture;
    bool flag = false;
};
