/*
 * Gives the main-file subtitle record its field table, which its constructor and reset apply and
 * nothing else.
 */
#include "playback/values/QMainSubtlInfo.h"

using R = QMainSubtlInfo;

const QVector<QMediaRecordField<R>>& QMainSubtlInfo::fields()
{
    // The two subtlPair entries are array elements, so each has its own row in the _AT form with
    // an explicit name text; both reset to 100.
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD(R, alpha, 100),
        MEDIA_FIELD_AT(R, "subtlPair[0]", subtlPair[0], 100, "subtlPair[0]"),
        MEDIA_FIELD_AT(R, "subtlPair[1]", subtlPair[1], 100, "subtlPair[1]"),
        MEDIA_FIELD(R, subtlValue02, 0),
        MEDIA_FIELD(R, font_name, 0),
        MEDIA_FIELD(R, font_file, 0),
        MEDIA_FIELD(R, text_size, 18),
        MEDIA_FIELD(R, text_bold, false),
        MEDIA_FIELD(R, text_italic, false),
        MEDIA_FIELD(R, text_underline, false),
        MEDIA_FIELD(R, text_strikeout, false),
        MEDIA_FIELD(R, text_angle, 0),
        MEDIA_FIELD(R, subtlValue03, 0),
        MEDIA_FIELD(R, subtlValue04, 0xFFFFFFFFu),
        MEDIA_FIELD(R, subtlValue05, 0x80000000u),
        MEDIA_FIELD(R, subtlValue06, 0xFF000000u),
        MEDIA_FIELD(R, subtlReal08, 0.5),
        MEDIA_FIELD(R, subtlReal09, 1.0),
        MEDIA_FIELD(R, shadow_angle, 45),
        MEDIA_FIELD(R, outline_blur, 0),
        MEDIA_FIELD(R, shadow_blur, 0),
        MEDIA_FIELD(R, subtlReal10, 0),
        MEDIA_FIELD(R, subtlReal11, 0),
        MEDIA_FIELD(R, subtlReal12, 0.05),
        MEDIA_FIELD(R, subtlReal13, 0.05),
        MEDIA_FIELD(R, subtlReal14a, 0),
        MEDIA_FIELD(R, subtlReal14b, 0),
    };
    return table;
}

QMainSubtlInfo::QMainSubtlInfo()
{
    reset();
}

void QMainSubtlInfo::reset()
{
    // Reset does nothing beyond the table, so a field must be listed there to get a reset value
    // here.
    resetMediaRecord(*this, fields());
}
