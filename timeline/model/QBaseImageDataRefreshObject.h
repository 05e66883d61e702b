#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QSet>
#include <QThread>
#include <QVector>

class QTLVideImageDataInfo;

// The base of the background thumbnail loaders: requested times become images of a given
// size. Pending requests and finished images are both bounded; eviction prefers times no
// longer requested. Results reach the GUI thread queued.
class QBaseImageDataRefreshObject : public QThread
{
    Q_OBJECT

public:
    explicit QBaseImageDataRefreshObject(QObject* parent);
    ~QBaseImageDataRefreshObject() override;

    // Times above 1000 us are keyed in whole milliseconds.
    static qint64 timeKey(qint64 time);

    virtual void resetData();
    virtual void addDataTimeList(QList<qint64>& times, qint64 timeStep);
    virtual bool compareDataTime(QList<qint64>& times, qint64 timeStep);
    virtual bool stopRefresh();
    virtual void restartRefreh();
    // The cached image at the time, else the first after it, else the last; true.
    virtual bool getImageForTime(qint64 time, QImage& image);
    // The next media generation: 2 … 2001, then 2 again.
    virtual int refreshMediaId();
    virtual bool getMediaVideoWH(int& width, int& height);
    virtual bool setImageRefreshWH(int& width, int& height);
    virtual void setFastSeekMode(bool fast);
    virtual void setMaxRefreshCount(int count);
    virtual void releaseAllData();
    virtual void releaseImageListData();
    virtual void releaseParseListData();
    virtual int findValidTime(qint64 time);

    int pendingCount();
    int imageCount();

public slots:
    void synchrImageData();
    virtual void oneInfoParsed(QTLVideImageDataInfo* imgInfo);
    virtual void parseDataFinish();

signals:
    void emitSynchrImageData();
    void emitParseOneInfo(QTLVideImageDataInfo* imgInfo);
    void emitParseFinish();

protected:
    // For the worker: the earliest pending record, taken out of the pending list (the
    // worker owns it until it delivers it); null when none is left.
    QTLVideImageDataInfo* takePendingRecord();
    // For the worker: hands a finished record to the GUI thread. Until it arrives the loader
    // keeps it, and frees it when it is never delivered.
    void deliverRecord(QTLVideImageDataInfo* record);

    qint64 m_timeStep = 0;
    QList<qint64> m_requestList;
    QVector<QTLVideImageDataInfo*> m_pendingList;
    QVector<QTLVideImageDataInfo*> m_imageList;
    QMap<qint64, QTLVideImageDataInfo*> m_pendingMap;
    QMap<qint64, QTLVideImageDataInfo*> m_imageMap;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QRecursiveMutex m_requestMutex;
    QRecursiveMutex m_imageMutex;
    bool m_fastSeekMode = true;
    int m_maxRefreshCount = 20;
    int m_mediaId = 1;

private:
    void evictFrom(QVector<QTLVideImageDataInfo*>& list, QMap<qint64, QTLVideImageDataInfo*>& map);
    static void insertSorted(QVector<QTLVideImageDataInfo*>& list, QTLVideImageDataInfo* record);

    QMutex m_inFlightMutex;
    QSet<QTLVideImageDataInfo*> m_inFlight;
};
