/*
 * Keeps a thumbnail source for a track's media and, on a worker thread, decodes one picture for
 * each pending request until the queue empties or an interruption is asked. setDataMedia stores
 * the value's current image record into the source under m_requestMutex and restarts only when the
 * store reports a change. run opens the source under the same mutex, fills and hands on each taken
 * record, then emits the two finish signals. Stopping interrupts the source before the base stop
 * and releases it after.
 */
#include "playback/refresh/QTLTrackMediaDataRefresh.h"

#include "media/analysis/QRNMediaInterface.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "timeline/model/QTLVideImageDataInfo.h"

#include <QMutexLocker>

QTLTrackMediaDataRefresh::QTLTrackMediaDataRefresh(QObject* parent)
    : QBaseTrackDataRefreshObject(parent)
{
}

QTLTrackMediaDataRefresh::~QTLTrackMediaDataRefresh()
{
    // The same order as stopRefresh: interrupt the source, stop the thread, then release the
    // source.
    m_source.interrupt();
    QBaseImageDataRefreshObject::stopRefresh();
    m_source.release();
}

void QTLTrackMediaDataRefresh::resetData()
{
    // Stopping first means run no longer uses the source when its copy is dropped and released
    // under the mutex.
    stopRefresh();
    QMutexLocker lock(&m_requestMutex);
    m_source.dropCopy();
    m_source.release();
}

bool QTLTrackMediaDataRefresh::stopRefresh()
{
    m_source.interrupt();
    QBaseImageDataRefreshObject::stopRefresh();
    m_source.release();
    return true;
}

void QTLTrackMediaDataRefresh::restartRefreh()
{
    stopRefresh();
    QBaseImageDataRefreshObject::restartRefreh();
    // Emitted right after the restart, not when run ends.
    emit emitParseFinish();
}

bool QTLTrackMediaDataRefresh::getMediaVideoWH(int& width, int& height)
{
    QMutexLocker lock(&m_requestMutex);
    // The source's size wins; the base is asked only when the source has none.
    return m_source.videoSize(width, height) || QBaseImageDataRefreshObject::getMediaVideoWH(width, height);
}

void QTLTrackMediaDataRefresh::setDataMedia(QBaseMediaInfo& value)
{
    QImageWatermarkInfo record;
    // false asks for the current record; a value without one leaves the worker as it is.
    if (!value.getImageWatermarkInfo(record, false))
        return;
    {
        QMutexLocker lock(&m_requestMutex);
        // false means the stored record changed nothing, so there is nothing to restart.
        if (!m_source.store(record))
            return;
    }
    // A new media id before the restart makes requests made for the earlier media stale.
    refreshMediaId();
    restartRefreh();
}

void QTLTrackMediaDataRefresh::run()
{
    CodecInfo info;
    {
        QMutexLocker lock(&m_requestMutex);
        info = m_source.open();
    }
    // A source that fails to open ends run without either signal.
    if (!info || isInterruptionRequested())
        return;
    for (;;) {
        if (isInterruptionRequested())
            return;
        // A null record means the queue is empty, which ends the loop.
        QTLVideImageDataInfo* item = takePendingRecord();
        if (!item)
            break;
        item->image = QRNMediaInterface::getVideoInfoImage(info, item->width, item->height, item->time);
        // A picture decoded after an interruption is deleted rather than delivered; the item
        // belongs to this loop until deliverRecord takes it.
        if (isInterruptionRequested()) {
            delete item;
            return;
        }
        deliverRecord(item);
    }
    // Reached only when the queue drained, never after an interruption.
    emit emitSynchrImageData();
    emit emitParseFinish();
}
