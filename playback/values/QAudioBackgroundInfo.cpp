/*
 * Gives the audio layer record its reset table, its equaliser handling and its volume envelope.
 * The constructor and reset apply the field table, then empty the bands and drop both codec
 * references; setEqInfo, resetEq and heldEqCount keep eq_count and the two band vectors together.
 */
#include "playback/values/QAudioBackgroundInfo.h"

#include <algorithm>

using R = QAudioBackgroundInfo;

const QVector<QMediaRecordField<R>>& QAudioBackgroundInfo::fields()
{
    // Built once on the first call and shared by every record; each row pairs a field with the
    // value reset gives it.
    static const QVector<QMediaRecordField<R>> table = {
        MEDIA_FIELD_SAVED(R, filePath, 0, nullptr),
        MEDIA_FIELD(R, loop, false),
        MEDIA_FIELD(R, volume, 100),
        MEDIA_FIELD(R, bMute, false),
        MEDIA_FIELD(R, den_mode, 0),
        MEDIA_FIELD(R, den_param, 0),
        MEDIA_FIELD(R, voc_mode, 0),
        MEDIA_FIELD(R, voc_param, 0),
        MEDIA_FIELD_SAVED(R, reservedLong, 0, nullptr),
        MEDIA_FIELD_SAVED(R, reservedInt, 0, nullptr),
        MEDIA_FIELD(R, eq_count, 0),
        MEDIA_FIELD(R, rate, 100),
        MEDIA_FIELD(R, eq_index, 0),
        MEDIA_FIELD(R, bg_progr_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, bg_audio_index, 0xFFFFFFFFu),
        MEDIA_FIELD(R, bReverse, false),
        MEDIA_FIELD(R, reverseFilePath, 0),
        MEDIA_FIELD(R, bFreezeSign, false),
        MEDIA_FIELD(R, freezeTime, 0),
        MEDIA_FIELD(R, fadeIn, 0),
        MEDIA_FIELD(R, fadeOut, 0),
        MEDIA_FIELD(R, stream_key, 0),
        MEDIA_FIELD(R, bIsEnable, true),
        MEDIA_FIELD_SAVED(R, reservedValue1, 1, nullptr),
        MEDIA_FIELD_SAVED(R, reservedValue2, 50, nullptr),
    };
    return table;
}

QAudioBackgroundInfo::QAudioBackgroundInfo()
{
    reset();
}

void QAudioBackgroundInfo::reset()
{
    resetMediaRecord(*this, fields());
    resetEq();
    // Clearing drops the references this record held, so a reset record holds none.
    sourceStream.clear();
    sourceObject.clear();
}

void QAudioBackgroundInfo::resetEq()
{
    eq_hz.clear();
    eq_db.clear();
    eq_count = 0;
}

void QAudioBackgroundInfo::setEqInfo(quint32 count, const double* hz, const double* db)
{
    // The caller's arrays must each hold at least count values.
    if (count == 0 || !hz || !db) {
        resetEq();
        return;
    }
    eq_hz.assign(hz, hz + count);
    eq_db.assign(db, db + count);
    eq_count = count;
}

quint32 QAudioBackgroundInfo::heldEqCount() const
{
    // Example: eq_count 5 with 3 values in each vector gives 3.
    return quint32(std::min<size_t>({size_t(eq_count), eq_hz.size(), eq_db.size()}));
}

void QAudioBackgroundInfo::volumeEnvelope(qint64 duration, int64_t times[6], int32_t volumes[6]) const
{
    // Muted or disabled gives level 0 at all six points.
    const quint32 v = bMute || !bIsEnable ? 0 : volume;
    const int64_t d = duration;
    // Example: duration 1000, fadeIn 200, fadeOut 100, volume 100 give times 0, 100, 200, 900,
    // 950, 1000 and levels 0, 25, 100, 100, 25, 0; v >> 2 is a quarter. With no fades the outer
    // points coincide and every level is v.
    const int64_t point[6] = {0, fadeIn / 2, fadeIn, d - fadeOut, d - fadeOut / 2, d};
    const int32_t level[6] = {
        int32_t(fadeIn ? 0 : v), int32_t(fadeIn ? v >> 2 : v), int32_t(v),
        int32_t(v),              int32_t(fadeOut ? v >> 2 : v), int32_t(fadeOut ? 0 : v),
    };
    std::copy(point, point + 6, times);
    std::copy(level, level + 6, volumes);
}
