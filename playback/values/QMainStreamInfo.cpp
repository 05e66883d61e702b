/*
 * Resets the stream selection record: the table sets the change flags, names and indices, then
 * reset empties the descriptions, masks, maps and chapters that the table does not cover.
 */
#include "playback/values/QMainStreamInfo.h"

using R = QMainStreamInfo;

const QVector<QMediaRecordField<R>>& QMainStreamInfo::fields()
{
    // After a reset every change flag is set, subtitleChanged as 1, so everything counts as to be
    // sent again.
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD(R, streamsChanged, true),
        MEDIA_FIELD(R, programChanged, true),
        MEDIA_FIELD(R, videoChanged, true),
        MEDIA_FIELD(R, audioChanged, true),
        MEDIA_FIELD(R, subtitleChanged, 1),
        MEDIA_FIELD(R, programName, 0),
        MEDIA_FIELD(R, programIndex, -1),
        MEDIA_FIELD(R, videoIndex, 0),
        MEDIA_FIELD(R, audioIndex, 0),
        MEDIA_FIELD(R, subtitleIndex, -1),
        MEDIA_FIELD_SAVED(R, reservedLong, 0, nullptr),
        MEDIA_FIELD_SAVED(R, reservedInt, 0, nullptr),
        MEDIA_FIELD(R, externalSubtitle, false),
    };
    return table;
}

QMainStreamInfo::QMainStreamInfo()
{
    reset();
}

void QMainStreamInfo::reset()
{
    resetMediaRecord(*this, fields());
    // Each of the six descriptions becomes a null array; the array keeps its fixed size.
    for (QByteArray& d : descriptions)
        d = QByteArray();
    videoStreamMask = audioStreamMask = subtitleStreamMask = 0;
    metadata.clear();
    tagValues.clear();
    keyValues.clear();
    chapters.clear();
}
