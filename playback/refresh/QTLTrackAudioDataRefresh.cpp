/*
 * A waveform worker with no block: its audio record comes from setDataMedia instead of block
 * settings. startRefresh goes straight to the base class, skipping the settings lookup. Each
 * restart drops the decode player, and setDataMedia restarts only when the file path changes.
 */
#include "playback/refresh/QTLTrackAudioDataRefresh.h"

#include "playback/values/QAudioBackgroundInfo.h"
#include "playback/values/QBaseMediaInfo.h"

#include <QMutexLocker>

QTLTrackAudioDataRefresh::QTLTrackAudioDataRefresh(QObject* parent)
    : QTLMediaAudioDataRefresh(nullptr, parent)
{
}

void QTLTrackAudioDataRefresh::startRefresh(qint64 start, qint64 duration, int count, qint64 step)
{
    QBaseAudioRefreshObject::startRefresh(start, duration, count, step);
}

void QTLTrackAudioDataRefresh::restartRefreh()
{
    // Stops the thread before dropping the player it may be using, so the next run opens the
    // current copy.
    stopRefresh();
    releaseDecodePlayer();
    QBaseAudioRefreshObject::restartRefreh();
}

void QTLTrackAudioDataRefresh::setDataMedia(QBaseMediaInfo& value)
{
    QAudioBackgroundInfo record;
    if (!value.getAudioBgInfo(record, false))
        return;
    {
        QMutexLocker lock(&m_copyMutex);
        // The same file path returns early, so other field changes never reach the copy or restart
        // the worker.
        if (m_copy && m_copy->filePath == record.filePath)
            return;
        if (m_copy)
            *m_copy = record;
        else
            m_copy = std::make_unique<QAudioBackgroundInfo>(record);
    }
    restartRefreh();
}
