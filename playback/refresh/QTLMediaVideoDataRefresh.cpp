/*
 * Makes thumbnails for one block on a worker thread. Requested times are queued only after the
 * block's live image record has been copied into m_source and names a file. run opens a codec info
 * handle for that copy and decodes each pending record at its size and time until none remain or
 * an interruption is requested. The handles are released at the end of every run and by each stop.
 */
#include "playback/refresh/QTLMediaVideoDataRefresh.h"

#include "media/analysis/QRNMediaInterface.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLVideImageDataInfo.h"

#include <QMutexLocker>

QTLMediaVideoDataRefresh::QTLMediaVideoDataRefresh(QMediaBlockChunk* block, QObject* parent)
    : QBaseVideoRefreshObject(block, parent)
    , m_mediaBlock(block)
{
}

QTLMediaVideoDataRefresh::~QTLMediaVideoDataRefresh()
{
    // The interrupt comes first so a blocking decode on the handles returns; they are released
    // only after the base stop.
    m_source.interrupt();
    QBaseImageDataRefreshObject::stopRefresh();
    m_source.release();
}

QBaseMediaSettings* QTLMediaVideoDataRefresh::settings() const
{
    return m_mediaBlock ? static_cast<QBaseMediaSettings*>(m_mediaBlock->getMediaSettingData()) : nullptr;
}

void QTLMediaVideoDataRefresh::addDataTimeList(QList<qint64>& times, qint64 timeStep)
{
    QBaseMediaSettings* live = settings();
    if (!live)
        return;
    QImageWatermarkInfo record;
    bool usable = false;
    {
        // The copy is replaced under the same mutex run holds while opening from it.
        QMutexLocker lock(&m_requestMutex);
        if (live->getImageWatermarkInfo(record, false))
            m_source.store(record);
        // Without a file path no times are queued, so run has nothing to do.
        usable = m_source.copy() && !m_source.copy()->filePath.isEmpty();
    }
    if (usable)
        QBaseVideoRefreshObject::addDataTimeList(times, timeStep);
}

bool QTLMediaVideoDataRefresh::stopRefresh()
{
    m_source.interrupt();
    QBaseImageDataRefreshObject::stopRefresh();
    m_source.release();
    return true;
}

void QTLMediaVideoDataRefresh::restartRefreh()
{
    QBaseMediaSettings* live = settings();
    if (!live || !m_source.copy())
        return;
    QImageWatermarkInfo record;
    if (!live->getImageWatermarkInfo(record, false))
        return;
    // A changed reverse flag drops the open handles so that the next run opens the other file.
    if (record.bReverse != m_source.copy()->bReverse)
        stopRefresh();
    {
        QMutexLocker lock(&m_requestMutex);
        m_source.store(record);
    }
    QBaseImageDataRefreshObject::restartRefreh();
}

bool QTLMediaVideoDataRefresh::getMediaVideoWH(int& width, int& height)
{
    QMutexLocker lock(&m_requestMutex);
    // The copy's display box comes first; the base answer is used only when the copy gives no
    // size.
    return m_source.videoSize(width, height) || QBaseImageDataRefreshObject::getMediaVideoWH(width, height);
}

void QTLMediaVideoDataRefresh::run()
{
    CodecInfo info;
    {
        QMutexLocker lock(&m_requestMutex);
        info = m_source.open();
    }
    if (!info || isInterruptionRequested())
        return;
    bool interrupted = false;
    for (;;) {
        if (isInterruptionRequested()) {
            interrupted = true;
            break;
        }
        QTLVideImageDataInfo* item = takePendingRecord();
        if (!item)
            break;
        item->image = QRNMediaInterface::getVideoInfoImage(info, item->width, item->height, item->time);
        deliverRecord(item);
    }
    m_source.release();
    // An interrupted run sends neither signal, so a half-finished set is never reported done.
    if (interrupted)
        return;
    emit emitSynchrImageData();
    emit emitParseFinish();
}
