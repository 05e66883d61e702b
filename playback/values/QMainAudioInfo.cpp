/*
 * Resets the main-file sound record from its field table and keeps eq_count and the two band
 * vectors together, as the background audio record does.
 */
#include "playback/values/QMainAudioInfo.h"

#include <algorithm>

using R = QMainAudioInfo;

const QVector<QMediaRecordField<R>>& QMainAudioInfo::fields()
{
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD(R, audioText, 0),
        MEDIA_FIELD(R, volume, 100),
        MEDIA_FIELD(R, audioValue02, 0),
        MEDIA_FIELD(R, rate, 100),
        MEDIA_FIELD(R, audioValue03, 100),
        MEDIA_FIELD(R, audioValue04, 0),
        MEDIA_FIELD(R, den_mode, 0),
        MEDIA_FIELD(R, den_param, 0),
        MEDIA_FIELD(R, voc_mode, 0),
        MEDIA_FIELD(R, voc_param, 0),
        MEDIA_FIELD(R, audioPairFirst, 0),
        MEDIA_FIELD(R, audioPairSecond, 0),
        MEDIA_FIELD(R, eq_count, 0),
        MEDIA_FIELD_SAVED(R, reservedInt, 0, nullptr),
    };
    return table;
}

QMainAudioInfo::QMainAudioInfo()
{
    reset();
}

void QMainAudioInfo::reset()
{
    resetMediaRecord(*this, fields());
    // The table sets eq_count to 0; the bands it does not cover are emptied here to match.
    eq_hz.clear();
    eq_db.clear();
}

void QMainAudioInfo::setEqInfo(quint32 count, const double* hz, const double* db)
{
    // Cleared before the check, so every call drops the old bands and failing input ends with an
    // empty equaliser; the arrays must hold at least count values.
    eq_hz.clear();
    eq_db.clear();
    eq_count = 0;
    if (count == 0 || !hz || !db)
        return;
    eq_hz.assign(hz, hz + count);
    eq_db.assign(db, db + count);
    eq_count = count;
}

quint32 QMainAudioInfo::heldEqCount() const
{
    // Example: eq_count 4 with two values in each vector gives 2.
    return quint32(std::min<size_t>({size_t(eq_count), eq_hz.size(), eq_db.size()}));
}
