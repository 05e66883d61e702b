#pragma once

#include "playback/values/QMediaRecordField.h"

#include <QByteArray>

// The picture part of a main-file record: each field goes to its own player setter.
class QMainVideoInfo
{
public:
    QMainVideoInfo();

    void reset();
    static const QVector<QMediaRecordField<QMainVideoInfo>>& fields();

    qint32 videoValue01;
    qint32 videoValue02, videoValue03;
    QByteArray videoText; // null: none
    qint32 videoPair[2];
    double videoReal1, videoReal2;
    qint32 brightness, saturation, contrast;
    qint32 hue;
    qint32 offset_y;
    qint32 videoPair2[2];
    qint32 rotation;
    bool flip;
    qint32 videoValue08;
    bool aspectMode;
    quint32 aspectValue;
    qint32 reservedInt;
    qint64 reservedLong;
    double cropRect1[4];
    double cropRect2[4];
};
