#pragma once

#include "playback/values/QMediaRecordField.h"

#include <QByteArray>

#include <vector>

// The sound part of a main-file record. It owns its equaliser bands and copies them with itself.
class QMainAudioInfo
{
public:
    QMainAudioInfo();

    void reset();
    // Copies count bands of both arrays; empties the equaliser when count is 0 or an array is missing.
    void setEqInfo(quint32 count, const double* hz, const double* db);
    // The bands actually held: never more than either array has, whatever eq_count says.
    quint32 heldEqCount() const;
    static const QVector<QMediaRecordField<QMainAudioInfo>>& fields();

    QByteArray audioText; // null: none
    qint32 volume;
    qint64 audioValue02;
    qint32 rate;
    qint32 audioValue03;
    qint32 audioValue04;
    qint32 den_mode, den_param;
    qint32 voc_mode, voc_param;
    qint64 audioPairFirst;
    qint32 audioPairSecond;
    std::vector<double> eq_hz, eq_db;
    quint32 eq_count;
    qint32 reservedInt;
};
