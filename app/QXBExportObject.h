#pragma once

#include "capture/records/QXBBaseMediaEditInfo.h"
#include "capture/targets/QAppItem.h"
#include "history/HistoryInfo.h"
#include "media/analysis/QXBFormatInfo.h"
#include "media/records/QXBAudioTagInfo.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class QBaseConverterInfo;
class QCaptureMediaChunk;
class QRNConverter;
class QRNMergeConverter;
class QXBConvertController;

// Saves captured recordings into the output folder: one recording copied unchanged (on
// this thread) or converted clip by clip, or several recordings' clips merged into one
// file. Reports 5 at a recording's start and exactly one end state (6 failed, 7 exported,
// 8 stopped) with progress 10000, and one history record per written file.
class QXBExportObject : public QThread
{
    Q_OBJECT

public:
    QXBExportObject(QCaptureMediaChunk* chunk, QObject* parent = nullptr);
    QXBExportObject(const QList<QXBBaseMediaEditInfo>& clips, QObject* parent = nullptr);
    ~QXBExportObject() override;

    virtual bool startExprot();
    virtual void stopExprot();

    void setExportFormat(const QXBFormatInfo& format);
    QXBFormatInfo getExportFormat() const;
    void setLossless(bool lossless);
    void setAppInfo(const QAppItem& app);
    void setAudioTagInfo(const QXBAudioTagInfo& tags);
    void setOutputName(const QString& name);
    // The merged recordings lost sound while they were captured (a recording's own job reads it
    // from the recording).
    void setIncomplete(bool incomplete);

    QCaptureMediaChunk* mediaChunk() const;
    QStringList getSuccessList() const;
    QStringList getFailedList() const;
    // Why the job ended in 6, for the user; empty otherwise.
    QString failureReason() const;

    Sonavex::HistoryInfo* createHistoryInfo(const QString& path);
    // False, logged, when the file is missing or its tags could not be written.
    bool addID3Tag(const QString& path);

    // A title made safe as one file or folder name: no separators or characters a file
    // system refuses, no leading dots or surrounding blanks, bounded length.
    static QString safeFileTitle(const QString& title);
    // Whether `path` names something strictly inside `folder`.
    static bool isInsideFolder(const QString& path, const QString& folder);

public slots:
    void StartConverter();
    void StartMerge();
    void convertState(int state);
    void mergeState(int state);
    void progressChange(uint progress);
    void mergeProgress(uint progress);
    void stopCoverter();
    void stopMerge();

signals:
    void emitChunkState(int state);
    void emitProgress(int progress);
    void emitHistoryInfo(Sonavex::HistoryInfo* info);

protected:
    void run() override;

private:
    void InitConverter();
    void InitMerge();
    void finish(int state, bool progressFirst = true);
    void fail(const QString& reason);
    static QString mergeFailure(const QString& why);
    void setChunkState(int state);
    // Starts writing `target` under a journaled temporary name; empty when that cannot be made.
    QString beginSave(const QString& target);
    void clearPending();
    int clipCount() const;
    // Sets the job's range to the clip's; a clip that reaches the end of its recording takes
    // the file to its end, which a format that cannot declare its encoder's priming plays
    // later than the recording was captured.
    static void setRange(QBaseConverterInfo* info, const QXBBaseMediaEditInfo& clip, qint64 recordingLength);
    // Whether a file of that name is of a format that holds tags; AIFF, AU and AC-3 files are
    // saved without them.
    static bool takesTags(const QString& target);

    QCaptureMediaChunk* m_chunk;
    QXBFormatInfo m_exportFormat;
    QList<QRNConverter*> m_converters;
    QList<QXBConvertController*> m_pending;
    QList<QXBBaseMediaEditInfo> m_mergeClips;
    QRNMergeConverter* m_merger = nullptr;
    QString m_copyTarget;
    QString m_copyTemporary;
    QString m_mergeTarget;
    QString m_mergeTemporary;
    QString m_currentFinal;
    QSet<QString> m_failedFiles;
    QSet<QString> m_writtenFiles;
    QString m_currentTarget;
    QString m_outputName;
    QString m_failureReason;
    QXBAudioTagInfo m_tagInfo;
    QAppItem m_appInfo;
    bool m_lossless = false;
    bool m_incomplete = false;
    std::atomic<bool> m_stopped{false};
    QMutex m_stopLock;
    bool m_ended = false;
};
