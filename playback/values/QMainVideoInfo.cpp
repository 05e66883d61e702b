/*
 * Defines the field table of the picture part of a main-file record and builds reset from it. The
 * constructor calls reset(), which hands the table to resetMediaRecord so that each entry writes
 * its reset value through its accessor. Array members are listed element by element with
 * MEDIA_FIELD_AT so each element has its own name. reservedInt and reservedLong carry a null saved
 * name, so they are reset but not saved.
 */
#include "playback/values/QMainVideoInfo.h"

using R = QMainVideoInfo;

const QVector<QMediaRecordField<R>>& QMainVideoInfo::fields()
{
    // Built once on the first call and shared by every later call and record. A member missing
    // from this list is never touched by reset and keeps whatever the constructor left.
    // aspectValue's 0xFF000000u reaches the quint32 intact: it passes through as 4278190080.0,
    // then through toLongLong.
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD(R, videoValue01, 0),
        MEDIA_FIELD(R, videoValue02, 1),
        MEDIA_FIELD(R, videoValue03, 1),
        MEDIA_FIELD(R, videoText, 0),
        MEDIA_FIELD_AT(R, "videoPair[0]", videoPair[0], 0, "videoPair[0]"),
        MEDIA_FIELD_AT(R, "videoPair[1]", videoPair[1], 0, "videoPair[1]"),
        MEDIA_FIELD(R, videoReal1, 0),
        MEDIA_FIELD(R, videoReal2, 0),
        MEDIA_FIELD(R, brightness, 100),
        MEDIA_FIELD(R, saturation, 100),
        MEDIA_FIELD(R, contrast, 100),
        MEDIA_FIELD(R, hue, 0),
        MEDIA_FIELD(R, offset_y, 0),
        MEDIA_FIELD_AT(R, "videoPair2[0]", videoPair2[0], 0, "videoPair2[0]"),
        MEDIA_FIELD_AT(R, "videoPair2[1]", videoPair2[1], 0, "videoPair2[1]"),
        MEDIA_FIELD(R, rotation, 0),
        MEDIA_FIELD(R, flip, false),
        MEDIA_FIELD(R, videoValue08, 100),
        MEDIA_FIELD(R, aspectMode, false),
        MEDIA_FIELD(R, aspectValue, 0xFF000000u),
        MEDIA_FIELD_SAVED(R, reservedInt, 0, nullptr),
        MEDIA_FIELD_SAVED(R, reservedLong, 0, nullptr),
        MEDIA_FIELD_AT(R, "cropRect1[0]", cropRect1[0], 0, "cropRect1[0]"),
        MEDIA_FIELD_AT(R, "cropRect1[1]", cropRect1[1], 0, "cropRect1[1]"),
        MEDIA_FIELD_AT(R, "cropRect1[2]", cropRect1[2], 1, "cropRect1[2]"),
        MEDIA_FIELD_AT(R, "cropRect1[3]", cropRect1[3], 1, "cropRect1[3]"),
        MEDIA_FIELD_AT(R, "cropRect2[0]", cropRect2[0], 0, "cropRect2[0]"),
        MEDIA_FIELD_AT(R, "cropRect2[1]", cropRect2[1], 0, "cropRect2[1]"),
        MEDIA_FIELD_AT(R, "cropRect2[2]", cropRect2[2], 1, "cropRect2[2]"),
        MEDIA_FIELD_AT(R, "cropRect2[3]", cropRect2[3], 1, "cropRect2[3]"),
    };
    return table;
}

QMainVideoInfo::QMainVideoInfo()
{
    reset();
}

void QMainVideoInfo::reset()
{
    resetMediaRecord(*this, fields());
}
