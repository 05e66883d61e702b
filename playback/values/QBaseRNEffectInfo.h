#pragma once

#include <QImage>
#include <QString>

// An effect payload of the same family as the layer records; nothing operates on it beyond copies.
class QBaseRNEffectInfo
{
public:
    qint32 kind = 0;
    qint64 value = 0;
    QString title;
    QImage picture;
    bool flag = false;
};
