#pragma once

#include "media/codec/QCodecRef.h"
#include "playback/values/QMediaRecordField.h"

#include <QString>

#include <vector>

// The record of a block's audio layer. It owns its equaliser bands; its two codec references
// are counted as the image record's are.
class QAudioBackgroundInfo
{
public:
    QAudioBackgroundInfo();

    // Every field back to its reset value, no equaliser and no references.
    void reset();
    void resetEq();
    // Copies count bands of both arrays; empties the equaliser when count is 0 or an array is missing.
    void setEqInfo(quint32 count, const double* hz, const double* db);
    // The bands actually held: never more than either array has, whatever eq_count says.
    quint32 heldEqCount() const;
    // The six volume points of a layer playing duration long: fades in and out over the
    // volume, silent when muted or disabled.
    void volumeEnvelope(qint64 duration, int64_t times[6], int32_t volumes[6]) const;
    static const QVector<QMediaRecordField<QAudioBackgroundInfo>>& fields();

    QString filePath;
    bool loop;
    quint32 volume;
    bool bMute;
    quint32 den_mode;
    qint32 den_param;
    quint32 voc_mode;
    qint32 voc_param;
    qint64 reservedLong;
    qint32 reservedInt;
    std::vector<double> eq_hz, eq_db;
    quint32 eq_count;
    quint32 rate;
    qint32 eq_index;
    QCodecStreamRef sourceStream;
    QCodecObjectRef sourceObject;
    quint32 bg_progr_index, bg_audio_index;
    bool bReverse;
    QString reverseFilePath;
    bool bFreezeSign;
    quint64 freezeTime;
    qint64 fadeIn, fadeOut;
    quint32 stream_key;
    bool bIsEnable;
    qint32 reservedValue1, reservedValue2;
};
