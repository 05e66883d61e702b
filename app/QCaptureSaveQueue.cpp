/*
 * Saves recordings through a queue of export jobs, sharing the row vector with its owner and
 * taking rows out of it as they are saved. onStartExport builds either one job per recording or
 * one job merging all their clips, and onStartMultiExport then starts the jobs one at a time. Each
 * job's state and progress reports come back through jobStateChanged and jobProgressChanged,
 * matched by sender against the queue. A finished job leaves the queue and is retired; queued
 * calls then start the next job and delete retired jobs together with the recordings they saved
 * and those recordings' temporary files. When the queue runs dry, ExportAllDone resets the
 * remaining rows and announces the end of the save.
 */
#include "app/QCaptureSaveQueue.h"

#include "app/QXBExportObject.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "capture/utils/QACUtils.h"
#include "history/HistoryInfo.h"
#include "history/QHistoryManager.h"
#include "media/convert/QRNConverter.h"

#include <algorithm>

// The vector is not owned here: it is read and shrunk in place, so its owner must outlive this
// queue.
QCaptureSaveQueue::QCaptureSaveQueue(std::vector<IBaseChunk*>* rows, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
{
}

QCaptureSaveQueue::~QCaptureSaveQueue()
{
    // Jobs are stopped and deleted, then retired jobs and their saved recordings are deleted at
    // once, because queued deletions that use this object as context no longer run once it is
    // gone.
    clearExportList();
    deleteRetiredJobs();
}

QList<QCaptureMediaChunk*> QCaptureSaveQueue::rows() const
{
    QList<QCaptureMediaChunk*> list;
    // Rows of any other chunk type are skipped, so the counts and loops built on this list only
    // see recordings.
    for (IBaseChunk* row : *m_rows) {
        if (auto* chunk = dynamic_cast<QCaptureMediaChunk*>(row))
            list.append(chunk);
    }
    return list;
}

void QCaptureSaveQueue::takeRow(QCaptureMediaChunk* chunk)
{
    // Only the first matching entry goes; an absent recording leaves the vector unchanged.
    const auto it = std::find(m_rows->begin(), m_rows->end(), static_cast<IBaseChunk*>(chunk));
    if (it != m_rows->end())
        m_rows->erase(it);
}

void QCaptureSaveQueue::setChunkState(QCaptureMediaChunk* chunk, int state)
{
    // The int from a job report is cast straight to the enum, then the row is announced for
    // repainting.
    chunk->setState(QCaptureMediaChunk::CaptureState(state));
    emit emitChunkStateShown(chunk);
}

void QCaptureSaveQueue::setFailed(QCaptureMediaChunk* chunk, const QString& reason)
{
    // An empty reason from the job is replaced by a generic message, so a failed row always has
    // text to show; a later failure overwrites the earlier reason.
    m_failureReasons.insert(chunk, reason.isEmpty() ? tr("The save failed.") : reason);
    setChunkState(chunk, QCaptureMediaChunk::ExportFailed);
}

QString QCaptureSaveQueue::failureReason(QCaptureMediaChunk* chunk) const
{
    // A reason can outlive a retry in the map, so it is only returned while the row is still
    // marked failed.
    if (!chunk || chunk->state() != QCaptureMediaChunk::ExportFailed)
        return QString();
    return m_failureReasons.value(chunk);
}

int QCaptureSaveQueue::getWaitSaveCount() const
{
    const QList<QCaptureMediaChunk*> all = rows();
    // Failed, waiting and never-saved rows all count; only Exported ones are excluded.
    return int(std::count_if(all.begin(), all.end(), [](const QCaptureMediaChunk* chunk) {
        return chunk->state() != QCaptureMediaChunk::Exported;
    }));
}

bool QCaptureSaveQueue::onStartExport(const QList<QCaptureMediaChunk*>& ordered, const QXBFormatInfo& format, bool merge)
{
    // The old queue is stopped and dropped and the old reasons forgotten before the new run; the
    // merge flag is set even when the call then returns false for an empty list.
    m_bMerge = merge;
    clearExportList();
    m_failureReasons.clear();
    m_mergedChunks = merge ? ordered : QList<QCaptureMediaChunk*>();
    if (ordered.isEmpty())
        return false;

    QList<QXBExportObject*> jobs;
    if (merge) {
        // The merged output is lossless only if every recording was captured in the target format:
        // with three rows of which one differs, lossless is false for every row and for the job.
        const bool lossless = std::all_of(ordered.begin(), ordered.end(), [&](QCaptureMediaChunk* chunk) {
            return chunk->captureFormatInfo() == format;
        });
        QXBFormatInfo output = format;
        output.m_lossless = lossless;
        QList<QXBBaseMediaEditInfo> clips;
        for (QCaptureMediaChunk* chunk : ordered) {
            setChunkState(chunk, QCaptureMediaChunk::Exporting);
            chunk->setOutputVideoFormat(output);
            // Each clip is copied with its own recording's media settings, so recordings captured
            // with different settings can share one job.
            for (const QXBBaseMediaEditInfo* clip : qAsConst(*chunk->mediaInfoList())) {
                QXBBaseMediaEditInfo copy = *clip;
                copy.setMediaSetting(chunk->mediaSetting());
                clips.append(copy);
            }
            // A recording without edit clips contributes one clip covering all of it, a negative
            // duration clamped to zero: a duration of 5000 gives a clip from 0 lasting 5000.
            if (chunk->mediaInfoList()->isEmpty()) {
                QXBBaseMediaEditInfo whole;
                whole.setStartTime(0);
                whole.setDuration(quint64(qMax<qint64>(0, chunk->duration())));
                whole.setMediaSetting(chunk->mediaSetting());
                clips.append(whole);
            }
        }
        auto* job = new QXBExportObject(clips);
        // Tags and app info of the merged file come from the first recording in the given order.
        job->setAudioTagInfo(*ordered.first()->tagInfo());
        job->setAppInfo(ordered.first()->appInfo());
        job->setLossless(lossless);
        job->setExportFormat(format);
        job->setOutputName(QString());
        job->setIncomplete(std::any_of(ordered.begin(), ordered.end(),
                                       [](QCaptureMediaChunk* chunk) { return chunk->isIncomplete(); }));
        jobs.append(job);
        // The rows are already marked Exporting, so the whole table is asked to redraw.
        emit emitRowsReset();
    } else {
        for (QCaptureMediaChunk* chunk : ordered) {
            // Per-row jobs wait here; onStartMultiExport starts a job only while its row is still
            // WaitExport.
            setChunkState(chunk, QCaptureMediaChunk::WaitExport);
            const bool lossless = chunk->captureFormatInfo() == format;
            QXBFormatInfo output = format;
            output.m_lossless = lossless;
            chunk->setOutputVideoFormat(output);
            auto* job = new QXBExportObject(chunk);
            job->setExportFormat(format);
            job->setAudioTagInfo(*chunk->tagInfo());
            job->setAppInfo(chunk->appInfo());
            job->setLossless(lossless);
            jobs.append(job);
        }
    }

    // Every job is queued and wired before any starts, so a report sent during the first start
    // already finds its job.
    for (QXBExportObject* job : qAsConst(jobs)) {
        m_exportList.append(job);
        connect(job, &QXBExportObject::emitChunkState, this, &QCaptureSaveQueue::chunkStateChanged);
        connect(job, &QXBExportObject::emitProgress, this, &QCaptureSaveQueue::onExportProgressChange);
        // Received on this thread: the job reports from its own.
        connect(job, &QXBExportObject::emitHistoryInfo, this, [this](Sonavex::HistoryInfo* info) {
            // Without a history store the record is deleted here, so each reported record is
            // either handed over or freed.
            if (m_history)
                m_history->addHistoryInfo(info);
            else
                delete info;
        });
    }
    // With nothing queued the run ends at once; otherwise the first job starts.
    if (m_exportList.isEmpty())
        ExportAllDone();
    else
        onStartMultiExport(1);
    return true;
}

void QCaptureSaveQueue::setHistoryStore(QHistoryManager* store) { m_history = store; }

// Walks the queue in order until count jobs are running. A job tied to a row that has left
// WaitExport counts as running and is skipped; any other job, a merge job included, is started.
void QCaptureSaveQueue::onStartMultiExport(int count)
{
    if (m_exportList.isEmpty()) {
        ExportAllDone();
        return;
    }
    int running = 0;
    const QList<QXBExportObject*> queue = m_exportList;
    for (QXBExportObject* job : queue) {
        // A job started below may have finished already and left the queue.
        if (!m_exportList.contains(job))
            continue;
        QCaptureMediaChunk* chunk = job->mediaChunk();
        if (chunk && chunk->state() != QCaptureMediaChunk::WaitExport) {
            ++running;
        } else if (job->startExprot()) {
            ++running;
        } else if (m_exportList.contains(job)) {
            // A job that refuses to start never reports: count its row as failed.
            if (chunk)
                setFailed(chunk, tr("The save could not start."));
            // The job leaves the queue and its connections before retirement and a queued call
            // moves on, while the loop still counts it toward count, so only one start is tried
            // per call with count 1.
            m_exportList.removeAll(job);
            disconnect(job, nullptr, this, nullptr);
            retireJob(job, {});
            runNextLater();
            ++running;
        }
        if (running >= count)
            break;
    }
}

// Returns null for a sender no longer queued, which makes the report handlers drop the report.
QXBExportObject* QCaptureSaveQueue::queuedJob(QObject* from) const
{
    // A report can arrive after its job has left the queue: the sender is only compared.
    for (QXBExportObject* job : m_exportList) {
        if (static_cast<QObject*>(job) == from)
            return job;
    }
    return nullptr;
}

// sender() is only meaningful inside the slot call, so it is read here and passed on.
void QCaptureSaveQueue::chunkStateChanged(int state) { jobStateChanged(sender(), state); }

void QCaptureSaveQueue::onExportProgressChange(int progress) { jobProgressChanged(sender(), progress); }

void QCaptureSaveQueue::jobStateChanged(QObject* from, int state)
{
    QXBExportObject* job = queuedJob(from);
    if (!job)
        return;
    QCaptureMediaChunk* chunk = job->mediaChunk();
    switch (state) {
    case QCaptureMediaChunk::Exporting:
        emit emitChunkStateShown(chunk);
        break;
    case QCaptureMediaChunk::Exported: {
        QList<QCaptureMediaChunk*> saved;
        // A merge job, or one without a row, saves every row still in the shared vector and
        // empties it; a per-row job takes out only its own row, and only if it is still there.
        if (m_bMerge || !chunk) {
            saved = rows();
            m_rows->clear();
        } else if (std::find(m_rows->begin(), m_rows->end(), static_cast<IBaseChunk*>(chunk)) != m_rows->end()) {
            saved = {chunk};
            takeRow(chunk);
        }
        // emitChunksSaved fires even with an empty list, before the job leaves the queue.
        emit emitChunksSaved(saved);
        m_exportList.removeAll(job);
        disconnect(job, nullptr, this, nullptr);
        // The recordings stay alive as long as the job that saved them.
        retireJob(job, saved);
        runNextLater();
        break;
    }
    case QCaptureMediaChunk::ExportFailed:
        if (chunk) {
            setFailed(chunk, job->failureReason());
        } else {
            // A failed merge fails every row in it: each keeps its mark and the reason.
            for (QCaptureMediaChunk* merged : rows()) {
                if (m_mergedChunks.contains(merged))
                    setFailed(merged, job->failureReason());
            }
        }
        // Failed and stopped jobs retire without recordings, so their rows stay in the list for a
        // retry or removal.
        onExportFinish(job);
        emit emitRowsReset();
        break;
    case QCaptureMediaChunk::ExportStopped:
        onExportFinish(job);
        emit emitRowsReset();
        break;
    default:
        break;
    }
}

// In a merge every row is forced to Exporting with the shared progress; otherwise only rows
// already Exporting take it.
void QCaptureSaveQueue::jobProgressChanged(QObject* from, int progress)
{
    if (!queuedJob(from))
        return;
    for (QCaptureMediaChunk* chunk : rows()) {
        if (m_bMerge) {
            chunk->setState(QCaptureMediaChunk::Exporting);
            chunk->setProgress(progress);
        } else if (chunk->state() == QCaptureMediaChunk::Exporting) {
            chunk->setProgress(progress);
        }
    }
    emit emitProgressShown();
}

void QCaptureSaveQueue::onExportFinish(QXBExportObject* job)
{
    // Jobs already out of the queue are ignored, so a second finish for the same job does nothing.
    if (!job || !m_exportList.contains(job))
        return;
    m_exportList.removeAll(job);
    disconnect(job, nullptr, this, nullptr);
    // Still inside the job's own signal: it is deleted once that has returned.
    retireJob(job, {});
    runNextLater();
}

void QCaptureSaveQueue::runNextLater()
{
    // Queued so the next start runs after the current report and its callers have returned, not
    // inside them.
    QMetaObject::invokeMethod(this, [this] { onStartMultiExport(1); }, Qt::QueuedConnection);
}

void QCaptureSaveQueue::retireJob(QXBExportObject* job, const QList<QCaptureMediaChunk*>& saved)
{
    // The saved recordings are deleted with their job, and only once the queued call runs.
    m_retiredJobs.append(qMakePair(job, saved));
    QMetaObject::invokeMethod(this, [this] { deleteRetiredJobs(); }, Qt::QueuedConnection);
}

void QCaptureSaveQueue::deleteRetiredJobs()
{
    // The list is copied and cleared first, so with several queued calls each entry is deleted
    // once and the later calls find nothing.
    const auto retired = m_retiredJobs;
    m_retiredJobs.clear();
    for (const auto& entry : retired) {
        delete entry.first;
        // Saved: the temporary file has done its work.
        for (QCaptureMediaChunk* chunk : entry.second)
            QACUtils::removeTempAudio(QString::fromStdString(chunk->getLocation()));
        qDeleteAll(entry.second);
    }
}

void QCaptureSaveQueue::ExportAllDone()
{
    for (QCaptureMediaChunk* chunk : rows()) {
        // Waiting or exporting rows left by a stop return to Captured; failed and saved marks
        // stay, and every row's progress returns to zero.
        if (chunk->state() != QCaptureMediaChunk::ExportFailed && chunk->state() != QCaptureMediaChunk::Exported)
            chunk->setState(QCaptureMediaChunk::Captured);
        chunk->setProgress(0);
        emit emitChunkStateShown(chunk);
    }
    emit emitRowsReset();
    QRNConverter::setAllFinishRestore();
    emit emitSaveFinished();
}

void QCaptureSaveQueue::onStopExport()
{
    const QList<QXBExportObject*> queue = m_exportList;
    for (QXBExportObject* job : queue) {
        if (!m_exportList.contains(job))
            continue;
        QCaptureMediaChunk* chunk = job->mediaChunk();
        if (!chunk || chunk->state() != QCaptureMediaChunk::WaitExport) {
            // Its state report finishes the bookkeeping.
            job->stopExprot();
        } else {
            // A job still waiting never started, so it is deleted here at once without a report.
            m_exportList.removeAll(job);
            disconnect(job, nullptr, this, nullptr);
            delete job;
        }
    }
}

void QCaptureSaveQueue::clearExportList()
{
    // The queue is emptied and each job disconnected before it is stopped, so no report from the
    // stop reaches this object and every job is deleted here directly.
    const QList<QXBExportObject*> jobs = m_exportList;
    m_exportList.clear();
    for (QXBExportObject* job : jobs) {
        disconnect(job, nullptr, this, nullptr);
        job->stopExprot();
    }
    qDeleteAll(jobs);
}
