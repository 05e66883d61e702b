#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"

#include <QList>
#include <QThread>
#include <QVector>

#include <atomic>

class QMediaBlockChunk;

// The base of the background waveform loaders: one value pair per pixel column of a time
// range. The derived loader's run computes the columns; the base decides when a new range
// needs a new run.
class QBaseAudioRefreshObject : public QThread
{
    Q_OBJECT

public:
    enum AudioWavePolicy
    {
        WaveOutline = 0,
        WaveLines = 1,
        WaveLowHigh = 2
    };

    // A column's level and 0, or its low and high values under the low-high policy.
    struct audioDataRatio
    {
        float first = 0;
        float second = 0;
    };

    QBaseAudioRefreshObject(QMediaBlockChunk* block, QObject* parent);
    ~QBaseAudioRefreshObject() override;

    // Starts a run over the range unless it is the running one within a pixel of width.
    virtual void startRefresh(qint64 start, qint64 duration, int width, qint64 timePerPixel);
    // Stops the run and waits for the thread; true.
    virtual bool stopRefresh();
    // Runs again over the stored range: the media behind the loader changed.
    virtual void restartRefreh();
    virtual void refreshChunkData();
    virtual float* getAudioData(int& count);
    virtual void getAudioData(QVector<audioDataRatio>& data);

    bool isStoped();
    AudioWavePolicy audioWavePolicy();
    void setAudioWavePolicy(AudioWavePolicy policy);

signals:
    void emitAudioDataFinish(QMediaBlockChunk* block);

protected:
    void run() override;
    QList<QTLSpeedRateInfo> currentSpeedSections();

    std::atomic<bool> m_stop{false};
    QMediaBlockChunk* m_block;
    qint64 m_start = -1;
    qint64 m_duration = 0;
    qint64 m_width = 0;
    qint64 m_timePerPixel = 0;
    float* m_columns = nullptr;
    QVector<audioDataRatio> m_data;
    // Written by the run, read by the GUI thread.
    std::atomic<int> m_progress{0};
    QList<QTLSpeedRateInfo> m_speedSections;
    // Set by the GUI thread, possibly while a run goes on: a run keeps the one it started with.
    std::atomic<AudioWavePolicy> m_policy{WaveOutline};
};
