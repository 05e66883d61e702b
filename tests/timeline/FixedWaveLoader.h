/*
 * Test waveform loader: startRefresh only records its arguments and counts calls, and getAudioData
 * returns the preset columns, so a test can check which range the view requested and what it draws
 * from known values. The asked fields stay -1 until the first request.
 */
#pragma once

#include "timeline/model/QBaseAudioRefreshObject.h"

#include <QVector>

// A waveform loader that computes nothing: it hands out fixed column values and remembers the
// range it was last asked for.
class FixedWaveLoader : public QBaseAudioRefreshObject
{
public:
    explicit FixedWaveLoader(QVector<audioDataRatio> columns, QMediaBlockChunk* block = nullptr)
        : QBaseAudioRefreshObject(block, nullptr)
        , columns(std::move(columns))
    {
        setAudioWavePolicy(WaveLowHigh);
    }

    void startRefresh(qint64 start, qint64 duration, int width, qint64 timePerPixel) override
    {
        askedStart = start;
        askedDuration = duration;
        askedWidth = width;
        askedTimePerPixel = timePerPixel;
        ++asks;
    }
    void getAudioData(QVector<audioDataRatio>& data) override { data = columns; }
    using QBaseAudioRefreshObject::getAudioData;

    // Builds count columns with the same pair; level(3, 0.5) gives three columns of (0.5, 0).
    static QVector<audioDataRatio> level(int count, float first, float second = 0)
    {
        QVector<audioDataRatio> data(count);
        for (audioDataRatio& column : data) {
            column.first = first;
            column.second = second;
        }
        return data;
    }

    QVector<audioDataRatio> columns;
    qint64 askedStart = -1;
    qint64 askedDuration = -1;
    int askedWidth = -1;
    qint64 askedTimePerPixel = -1;
    int asks = 0;
};
