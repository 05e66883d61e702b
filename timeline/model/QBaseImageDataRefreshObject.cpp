/*
 * Keeps two bounded, time-sorted record sets keyed by timeKey: pending requests for the worker
 * thread and finished images for the GUI. addDataTimeList queues a record for each requested key
 * that is neither cached nor already pending, then starts the thread. The worker takes records
 * with takePendingRecord and returns them with deliverRecord, whose signal lands queued in
 * oneInfoParsed. m_requestMutex guards the pending side, m_imageMutex the image side, and
 * m_inFlightMutex the records in transit. The media id and the image width let oneInfoParsed drop
 * results made under settings that have since changed.
 */
#include "timeline/model/QBaseImageDataRefreshObject.h"

#include "timeline/model/QTLVideImageDataInfo.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
// The highest media id before refreshMediaId wraps around.
const int kLastMediaId = 2001;
}

QBaseImageDataRefreshObject::QBaseImageDataRefreshObject(QObject* parent)
    : QThread(parent)
{
    connect(this, &QBaseImageDataRefreshObject::emitSynchrImageData, this,
            &QBaseImageDataRefreshObject::synchrImageData);
    connect(this, &QBaseImageDataRefreshObject::emitParseOneInfo, this, &QBaseImageDataRefreshObject::oneInfoParsed);
    connect(this, &QBaseImageDataRefreshObject::emitParseFinish, this, &QBaseImageDataRefreshObject::parseDataFinish);
}

QBaseImageDataRefreshObject::~QBaseImageDataRefreshObject()
{
    if (isRunning()) {
        requestInterruption();
        wait();
    }
    releaseAllData();
    // Results still queued to us are dropped with this object; free them here.
    qDeleteAll(m_inFlight);
    m_inFlight.clear();
}

// Times above 1000 are truncated to whole thousands: 2,500,700 gives 2,500,000 and 1500 gives
// 1000, while 1000 and 999 stay as they are.
qint64 QBaseImageDataRefreshObject::timeKey(qint64 time) { return time > 1000 ? time / 1000 * 1000 : time; }

void QBaseImageDataRefreshObject::resetData() {}

bool QBaseImageDataRefreshObject::compareDataTime(QList<qint64>& times, qint64 timeStep)
{
    return m_requestList == times && m_timeStep == timeStep;
}

void QBaseImageDataRefreshObject::insertSorted(QVector<QTLVideImageDataInfo*>& list, QTLVideImageDataInfo* record)
{
    // upper_bound places a new record after any with the same time, which keeps the list ascending
    // as getImageForTime and takePendingRecord expect.
    auto at = std::upper_bound(list.begin(), list.end(), record->time,
                               [](qint64 time, QTLVideImageDataInfo* r) { return time < r->time; });
    list.insert(at, record);
}

void QBaseImageDataRefreshObject::evictFrom(QVector<QTLVideImageDataInfo*>& list,
                                            QMap<qint64, QTLVideImageDataInfo*>& map)
{
    // A count of 0 or less means no limit. Otherwise one record goes per call, which keeps pace
    // because each insert adds one.
    if (m_maxRefreshCount <= 0 || list.size() <= m_maxRefreshCount)
        return;
    // When every record is still requested, the latest time goes. With a limit of 20 and 21
    // requested records, the last one is dropped.
    int victim = list.size() - 1;
    for (int i = 0; i < list.size(); ++i) {
        if (findValidTime(list[i]->time) < 0) {
            victim = i;
            break;
        }
    }
    QTLVideImageDataInfo* record = list.takeAt(victim);
    map.remove(record->time);
    delete record;
}

void QBaseImageDataRefreshObject::addDataTimeList(QList<qint64>& times, qint64 timeStep)
{
    // The same times and step as the last request change nothing, so repeated calls keep the inUse
    // marks and the queue as they are.
    if (times.isEmpty() || compareDataTime(times, timeStep))
        return;
    m_requestList = times;
    m_timeStep = timeStep;
    {
        QMutexLocker lock(&m_imageMutex);
        // Every cached image is first marked unused; the loop below marks again only those the new
        // request hits.
        for (QTLVideImageDataInfo* record : m_imageList)
            record->inUse = false;
    }
    bool added = false;
    for (qint64 t : times) {
        const qint64 key = timeKey(t);
        {
            QMutexLocker lock(&m_imageMutex);
            if (QTLVideImageDataInfo* cached = m_imageMap.value(key)) {
                cached->inUse = true;
                continue;
            }
        }
        // A key that is already pending is not queued twice. New records carry the current media
        // id and size so that oneInfoParsed can spot stale results.
        QMutexLocker lock(&m_requestMutex);
        if (m_pendingMap.contains(key))
            continue;
        auto* record = new QTLVideImageDataInfo;
        record->time = key;
        record->mediaId = m_mediaId;
        record->width = m_imageWidth;
        record->height = m_imageHeight;
        insertSorted(m_pendingList, record);
        m_pendingMap.insert(key, record);
        // This may drop the record just added, when it is the latest and all the others are still
        // requested.
        evictFrom(m_pendingList, m_pendingMap);
        added = true;
    }
    // A running thread is left alone; it is started only when it is idle and something new was
    // queued.
    if (added && !isRunning())
        start(QThread::InheritPriority);
}

bool QBaseImageDataRefreshObject::stopRefresh()
{
    if (isRunning()) {
        requestInterruption();
        wait();
    }
    return true;
}

void QBaseImageDataRefreshObject::restartRefreh()
{
    stopRefresh();
    // Clearing the stored request makes the next addDataTimeList with the same times count as new.
    m_timeStep = 0;
    m_requestList.clear();
    releaseImageListData();
    releaseParseListData();
    QMutexLocker lock(&m_imageMutex);
    start(QThread::InheritPriority);
}

bool QBaseImageDataRefreshObject::getImageForTime(qint64 time, QImage& image)
{
    QMutexLocker lock(&m_imageMutex);
    const qint64 key = timeKey(time);
    QTLVideImageDataInfo* chosen = m_imageMap.value(key);
    if (!chosen && !m_imageList.isEmpty()) {
        qint64 previous = 0;
        for (QTLVideImageDataInfo* record : m_imageList) {
            // In the ascending list this picks the first record later than key. Records at 1000,
            // 3000 and 5000 with key 4000 give 5000, and a key past all of them falls through to
            // the last record.
            if (record->time > key && previous <= key) {
                chosen = record;
                break;
            }
            previous = record->time;
        }
        if (!chosen)
            chosen = m_imageList.last();
    }
    // A record without an image leaves the caller's image unchanged, and the result is true either
    // way.
    if (chosen && chosen->image && !chosen->image->isNull())
        image = *chosen->image;
    return true;
}

int QBaseImageDataRefreshObject::refreshMediaId()
{
    // Starting from 1, ids run from 2 to 2001, and a call at 2001 returns 2 again.
    if (m_mediaId >= kLastMediaId)
        m_mediaId = 1;
    return ++m_mediaId;
}

bool QBaseImageDataRefreshObject::getMediaVideoWH(int&, int&) { return false; }

bool QBaseImageDataRefreshObject::setImageRefreshWH(int& width, int& height)
{
    // Equal sizes keep the cache and return false. A new size drops every cached image, because
    // those were made at the old size.
    if (width == m_imageWidth && height == m_imageHeight)
        return false;
    m_imageWidth = width;
    m_imageHeight = height;
    releaseImageListData();
    return true;
}

void QBaseImageDataRefreshObject::setFastSeekMode(bool fast) { m_fastSeekMode = fast; }
void QBaseImageDataRefreshObject::setMaxRefreshCount(int count) { m_maxRefreshCount = count; }

void QBaseImageDataRefreshObject::oneInfoParsed(QTLVideImageDataInfo* imgInfo)
{
    if (!imgInfo)
        return;
    {
        QMutexLocker lock(&m_inFlightMutex);
        // The record leaves the in-flight set first, so the destructor will not free it a second
        // time.
        m_inFlight.remove(imgInfo);
    }
    if (!imgInfo->image) {
        delete imgInfo;
        return;
    }
    QMutexLocker lock(&m_imageMutex);
    // Results are dropped when their key is already cached, when their image width differs from
    // the current width, or when their media id is older than the current one.
    if (m_imageMap.contains(imgInfo->time) || imgInfo->image->width() != m_imageWidth
        || imgInfo->mediaId != m_mediaId) {
        delete imgInfo;
        return;
    }
    imgInfo->inUse = true;
    insertSorted(m_imageList, imgInfo);
    m_imageMap.insert(imgInfo->time, imgInfo);
    // Eviction ignores inUse and looks only at the request list, so even this new image can be
    // dropped when its time is no longer requested.
    evictFrom(m_imageList, m_imageMap);
}

void QBaseImageDataRefreshObject::parseDataFinish() {}
void QBaseImageDataRefreshObject::synchrImageData() {}

void QBaseImageDataRefreshObject::releaseAllData()
{
    qDeleteAll(m_pendingList);
    m_pendingList.clear();
    m_pendingMap.clear();
    qDeleteAll(m_imageList);
    m_imageList.clear();
    m_imageMap.clear();
}

void QBaseImageDataRefreshObject::releaseImageListData()
{
    QMutexLocker lock(&m_imageMutex);
    qDeleteAll(m_imageList);
    m_imageList.clear();
    m_imageMap.clear();
}

void QBaseImageDataRefreshObject::releaseParseListData()
{
    QMutexLocker lock(&m_requestMutex);
    qDeleteAll(m_pendingList);
    m_pendingList.clear();
    m_pendingMap.clear();
}

int QBaseImageDataRefreshObject::findValidTime(qint64 time)
{
    // By key: a record keyed 2,500,000 answers the request for 2,500,700.
    const qint64 key = timeKey(time);
    // Returns the request index of the first time with the same key, or -1 once the time is no
    // longer requested.
    for (int i = 0; i < m_requestList.size(); ++i)
        if (timeKey(m_requestList[i]) == key)
            return i;
    return -1;
}

int QBaseImageDataRefreshObject::pendingCount()
{
    QMutexLocker lock(&m_requestMutex);
    return m_pendingList.size();
}

int QBaseImageDataRefreshObject::imageCount()
{
    QMutexLocker lock(&m_imageMutex);
    return m_imageList.size();
}

QTLVideImageDataInfo* QBaseImageDataRefreshObject::takePendingRecord()
{
    QMutexLocker lock(&m_requestMutex);
    if (m_pendingList.isEmpty())
        return nullptr;
    // The earliest time is taken first, because the list is ascending.
    QTLVideImageDataInfo* record = m_pendingList.takeFirst();
    m_pendingMap.remove(record->time);
    return record;
}

void QBaseImageDataRefreshObject::deliverRecord(QTLVideImageDataInfo* record)
{
    {
        QMutexLocker lock(&m_inFlightMutex);
        // The record is registered before the signal is emitted, so it is tracked for as long as a
        // queued delivery can exist.
        m_inFlight.insert(record);
    }
    emit emitParseOneInfo(record);
}
