#pragma once

#include "media/analysis/QXBFormatInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <vector>

class IBaseChunk;
class QCaptureMediaChunk;
class QHistoryManager;
class QXBExportObject;

// The save of the capture list's rows: export jobs, one per row or one merging every row, run
// one at a time in the order given, their states and progress put on the rows, saved rows taken
// out of the row vector and deleted, stopping, and the end of the save. It shares the list's row
// vector and never touches a widget: what the rows' views must redraw it announces by signal.
// Each saved file's record goes straight into the History store it was given.
class QCaptureSaveQueue : public QObject
{
    Q_OBJECT
public:
    // `rows` is the list's vector of recordings; it outlives the queue.
    explicit QCaptureSaveQueue(std::vector<IBaseChunk*>* rows, QObject* parent = nullptr);
    // Stops the jobs still queued or running: they work on recordings deleted after the queue.
    ~QCaptureSaveQueue() override;

    // Where saved files are recorded; without a store their records are dropped.
    void setHistoryStore(QHistoryManager* store);

    // Saves `ordered` (rows of the vector, in view order) into `format`; false when it is empty.
    bool onStartExport(const QList<QCaptureMediaChunk*>& ordered, const QXBFormatInfo& format, bool merge);
    void onStopExport();
    // Rows not saved yet, failed ones included: closing would lose them.
    int getWaitSaveCount() const;
    void clearExportList();
    bool isMerge() const { return m_bMerge; }
    QList<QXBExportObject*> exportList() const { return m_exportList; }
    // Why the recording's last save failed; empty when it did not.
    QString failureReason(QCaptureMediaChunk* chunk) const;

    // A job's reports, for callers that receive them in its place.
    void jobStateChanged(QObject* from, int state);
    void jobProgressChanged(QObject* from, int progress);

signals:
    // The recording's state changed: its row buttons follow it (null: the merged job's).
    void emitChunkStateShown(QCaptureMediaChunk* chunk);
    // Rows changed state together, or left the vector: views re-read every row.
    void emitRowsReset();
    // Recordings saved and taken out of the vector; they are deleted once control returns.
    void emitChunksSaved(const QList<QCaptureMediaChunk*>& saved);
    void emitProgressShown();
    // Every job has ended; the rows are back in their states after a save.
    void emitSaveFinished();

public slots:
    void chunkStateChanged(int state);
    void onExportProgressChange(int progress);
    void onStartMultiExport(int count);
    void onExportFinish(QXBExportObject* job);
    void ExportAllDone();

private:
    QXBExportObject* queuedJob(QObject* from) const;
    QList<QCaptureMediaChunk*> rows() const;
    void takeRow(QCaptureMediaChunk* chunk);
    void setChunkState(QCaptureMediaChunk* chunk, int state);
    void setFailed(QCaptureMediaChunk* chunk, const QString& reason);
    // A finished job and the recordings it saved, deleted together once its signal has returned.
    void retireJob(QXBExportObject* job, const QList<QCaptureMediaChunk*>& saved);
    void deleteRetiredJobs();
    void runNextLater();

    std::vector<IBaseChunk*>* m_rows;
    QPointer<QHistoryManager> m_history;
    bool m_bMerge = false;
    QList<QXBExportObject*> m_exportList;
    QList<QPair<QXBExportObject*, QList<QCaptureMediaChunk*>>> m_retiredJobs;
    QHash<QCaptureMediaChunk*, QString> m_failureReasons;
    // The recordings of the merged save, which its one job does not name.
    QList<QCaptureMediaChunk*> m_mergedChunks;
};
