#pragma once

#include "playback/media/QMediaRecordField.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Which program and streams of a main file play; the change flags say what must be sent again.
class QMainStreamInfo
{
public:
    QMainStreamInfo();

    void reset();
    static const QVector<QMediaRecordField<QMainStreamInfo>>& fields();

    bool streamsChanged;
    bool programChanged;
    bool videoChanged, audioChanged;
    qint32 subtitleChanged;
    QString programName;
    qint32 programIndex, videoIndex, audioIndex, subtitleIndex;
    qint64 reservedLong;
    qint32 reservedInt;
    bool externalSubtitle;
    QByteArray descriptions[6];
    QMap<QString, QString> descriptionMaps[3];
    QStringList entries;
};
