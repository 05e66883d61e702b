/*
 * Declares the plain fields of a main file's subtitle style, with a constructor, reset() and a
 * static fields() table of QMediaRecordField entries, the shape the other records here use so that
 * reset and the setting files can walk each field by its kind.
 */
#pragma once

#include "playback/values/QMediaRecordField.h"

#include <QString>

// The style of a main file's subtitles.
class QMainSubtlInfo
{
public:
    QMainSubtlInfo();

    void reset();
    static const QVector<QMediaRecordField<QMainSubtlInfo>>& fields();

    qint32 alpha;
    qint32 subtlPair[2];
    qint64 subtlValue02;
    QString font_name, font_file;
    qint32 text_size;
    bool text_bold, text_italic, text_underline, text_strikeout;
    qint32 text_angle;
    qint32 subtlValue03;
    quint32 subtlValue04, subtlValue05, subtlValue06;
    double subtlReal08, subtlReal09;
    qint32 shadow_angle;
    quint32 outline_blur, shadow_blur;
    double subtlReal10, subtlReal11;
    double subtlReal12, subtlReal13;
    double subtlReal14a, subtlReal14b;
};
