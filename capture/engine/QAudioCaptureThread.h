#pragma once

#include "capture/channel/CMCaptureAudioFormat.h"
#include "capture/client/MMCaptureClientDelegate.h"
#include "capture/targets/QAppItem.h"
#include "media/analysis/QXBFormatInfo.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "platform/workspace/LaunchedProcess.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>

class QAudioConverter;
class QCaptureMediaChunk;
class QTimer;

// The capture controller of the capture page: opens the capture client, launches the target
// application, records every segment of its sound with a recorder of its own and finishes the
// recordings when the user stops. The client's callbacks arrive on the capture channel's socket
// queue; the controller's own thread only launches the target; the rest runs on the GUI thread.
class QAudioCaptureThread : public QThread, public MMCaptureClientDelegate, public QXBFormatSettingObserver
{
    Q_OBJECT

public:
    enum CaptureStartResult {
        Connected = 0,
        VitalFilesLost = 1,
        OpenAppFailed = 2,
        ConnectFailed = 3, // the virtual device exists
        AudioDriverFailed = 4, // no device named "Aurivox"
    };

    explicit QAudioCaptureThread(QObject* parent = nullptr);
    ~QAudioCaptureThread() override;

    void setCaptureApp(const QString& appPath, const QAppItem& app);
    void startCapture();
    void stopCapture();
    void stopConvert();
    int result() const;
    // Recordings open at once in a run, finishing ones included: each holds threads and a file.
    // A segment beyond them waits, its sound kept, until one has finished.
    static constexpr int MaxOpenRecordings = 32;
    // The shortest time between two refreshes of a recording's waveform and duration.
    static constexpr int RefreshInterval = 30;
    // The identifiers whose segments are recorded in this run.
    QStringList acceptedIdentifiers() const;

    void CCNewSegment(int64_t segmentId, const CMCaptureProcessInfo* process, const CMCaptureVideoFormat* video,
                      const CMCaptureAudioFormat* audio) override;
    void CCEndSegment(int64_t segmentId) override;
    void CCRecvFrameData(int64_t segmentId, const CMCaptureFrameData* frame) override;
    void CCStateChanged(int64_t segmentId, bool playing) override;
    void CCDisconnected() override;

    bool startConvert(int64_t segmentId, const CMCaptureAudioFormat* format);

    void setSubject(QVEBaseSubject* subject) override;
    void updatedFormatInfoUi() override;

signals:
    void emitCaptureFinish();
    void emitCloseExeFailure();
    void emitStartAppCompleted(bool connected);
    void emitNewMediaChunk(QCaptureMediaChunk* record);
    void emitChunkStateChanged(QCaptureMediaChunk* record);
    void emitRefreshDurationView(QCaptureMediaChunk* record);
    void emitRefreshAudioDataView(QCaptureMediaChunk* record);
    void emitRefreshAudioTagView(QCaptureMediaChunk* record);
    // The link to the capture server was lost during a run.
    void emitCCDisconnected();

public slots:
    void convertFinish(int state);
    void waitTimer();
    void onRecordTimeChange(qlonglong time);
    void onAudioDataChange(uint8_t* data, int count);
    void onAudioTagChange();

protected:
    void run() override;

private:
    struct SegmentRecord
    {
        qint64 segmentId = 0;
        CMCaptureAudioFormat format;
    };
    // A segment that waits for the run to know its target, or for a place among the open
    // recordings, with the sound received meanwhile.
    struct Announcement
    {
        qint64 segmentId = 0;
        QString bundleIdentifier;
        CMCaptureAudioFormat format;
        QList<QByteArray> blocks;
        bool ended = false;
    };

    void getAppAllbundleIdentifier(const QString& folder, QStringList& identifiers) const;
    void startAppCompleted();
    // Decides one announced segment once the accepted identifiers are known.
    void acceptSegment(const Announcement& announcement);
    // Records an accepted segment now, or once a place is free. Needs m_dispatchLock.
    void beginRecording(const Announcement& announcement);
    // Starts a recorder and hands it the sound that came before. Needs m_dispatchLock.
    void record(const Announcement& announcement);
    // Gives freed places to the segments that wait, oldest first. Needs m_dispatchLock.
    void startWaitingSegments();
    // The segment's latest waiting announcement; null when it has none. Needs m_lock.
    Announcement* waitingSegment(qint64 segmentId);
    // The recorder of a segment still recording; null when none.
    QAudioConverter* findRecorder(qint64 segmentId);
    QAudioConverter* recorderOf(QObject* sender);
    void closeClient();
    void refreshFormat();
    // Notes, on the thread that fed the recorder, that its record's waveform or duration
    // changed. The GUI thread hears of it at once when idle, and at most once per refresh
    // interval while blocks keep coming, however many arrived meanwhile.
    void noteRefresh(QAudioConverter* recorder, bool audioData);
    void deliverRefreshes();

    QString m_targetBundleIdentifier;
    QStringList m_acceptedIdentifiers;
    bool m_identifiersKnown = false;
    QList<Announcement> m_waiting;
    qint64 m_waitingBytes = 0;
    bool m_waitingSoundDropped = false;
    QList<SegmentRecord> m_segmentRecords;
    bool m_connected = false;
    bool m_disconnected = false;
    bool m_decided = false;
    bool m_linkOpen = false;
    bool m_capturing = false;
    QTimer* m_waitTimer = nullptr;
    QList<QAudioConverter*> m_recorders;
    QString m_appPath;
    QAppItem m_app;
    // The targets' processes the runs started: the only ones Stop may end. One outlives a run
    // that lost its capture server, so that the next run of the same application takes it
    // over, and a Stop before that run ends it still.
    struct Launched
    {
        platform::LaunchedProcess process;
        QString path;
    };
    QVector<Launched> m_launched;
    int m_result = Connected;
    // Guards the recorder list, the identifiers, the waiting segments, the segment records and
    // the link flags.
    mutable QMutex m_lock;
    // Held by the socket queue while it calls into a recorder, and by the GUI thread while it
    // deletes one.
    QMutex m_dispatchLock;
    // What changed in a recorder since the GUI thread last heard of it.
    struct PendingRefresh
    {
        QAudioConverter* recorder = nullptr;
        bool audioData = false;
        bool duration = false;
    };
    // Guards the pending refreshes and whether a delivery is queued or held back; taken last.
    QMutex m_refreshLock;
    QVector<PendingRefresh> m_pendingRefreshes;
    bool m_refreshQueued = false;
    // Spaces the deliveries of a steady stream of blocks at a display's pace.
    QTimer* m_refreshTimer = nullptr;
    // The current output format, read on the GUI thread and handed to the socket queue.
    mutable QMutex m_formatLock;
    QXBFormatInfo m_formatInfo;
};
