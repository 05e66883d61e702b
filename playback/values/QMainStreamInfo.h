#pragma once

#include "playback/values/QMediaRecordField.h"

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
    // Which streams of each kind a copying export takes: bit (index among its kind mod 64).
    quint64 videoStreamMask = 0;
    quint64 audioStreamMask = 0;
    quint64 subtitleStreamMask = 0;
    // The output's tags as text and as raw values, and further key-value pairs of the output.
    QMap<QString, QString> metadata;
    QMap<QString, QByteArray> tagValues;
    QMap<QString, QString> keyValues;
    struct Chapter
    {
        qint64 start = 0;
        qint64 length = 0;
        QString title;
    };
    QList<Chapter> chapters;
};
