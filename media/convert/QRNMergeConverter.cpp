/*
 * Merges clips into one output through one codec-library merger. startConvert creates, opens and
 * starts the merger, retrying as MOV or MP3 when allowed; each addMergerTask then adds a clip and
 * starts run(), which polls the merger and reports that clip's states and progress. The merger
 * stays open across clips and is closed and released only by finishMerger, reached from a waiting
 * stop, the next startConvert or the destructor. Unlike the single-file run, this run() sends no
 * thread-finish signal and writes no tags.
 */
#include "media/convert/QRNMergeConverter.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNMergerStopObject.h"

#include <QDebug>

namespace {

const char* orNull(const QByteArray& text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

QString mergerError(CodecMerger merger)
{
    char text[512] = {};
    Merger_GetError(merger, text, int(sizeof text));
    return QString::fromUtf8(text);
}

int openAndStart(CodecMerger merger, const QByteArray& output, const QByteArray& format,
                 CodecOutputParams param)
{
    // Returns the open's result when it is not 1, else the start's; callers count only 1 as
    // success.
    int r = Merger_Open(merger, orNull(output), orNull(format), param);
    if (r == 1)
        r = Merger_Start(merger);
    return r;
}

} // namespace

QRNMergeConverter::QRNMergeConverter(QObject* parent)
    : QRNConverter(parent)
    , m_merger(nullptr)
{
}

QRNMergeConverter::~QRNMergeConverter()
{
    // The merger is stopped and the flag raised before waiting, so the worker ends its poll before
    // finishMerger closes and releases the merger.
    if (m_merger)
        Merger_Stop(m_merger);
    if (isRunning()) {
        m_stopRequested = true;
        wait();
    }
    finishMerger();
}

QRNBaseStopThread* QRNMergeConverter::creageStopThread()
{
    return new QRNMergerStopObject;
}

bool QRNMergeConverter::startConvert(QBaseConvertController* controller)
{
    if (!controller || !controller->converterInfo())
        return false;
    // Waits for any poll and, through finishMerger, closes the earlier merger before a new one
    // replaces it.
    stopConvert(true);
    m_merger = controller->isLesslossConverter() ? Merger_CreateLossless(-1) : Merger_Create(-1);
    if (!m_merger)
        return false;

    CodecOutputParams param = Param_Create();
    // No reference on the controller is taken here; addMergerTask takes one per clip.
    controller->setIsMergConverter(true);
    controller->setOutputParamConfig(param);
    const QByteArray output = controller->converterInfo()->m_destPath.toUtf8();
    const int opened = Merger_Open(m_merger, orNull(output), orNull(controller->converterFileFormat().toUtf8()), param);
    int r = opened == 1 ? Merger_Start(m_merger) : opened;
    // Only an open that answered 0 is retried, and only when fall-backs are on: a video ID other
    // than -1 retries as MOV with the video and, if there is audio, the audio codec the
    // single-file fall-back uses; otherwise audio alone retries as MP3; with both IDs -1 r stays
    // 0.
    if (opened == 0 && m_ensureSuccess) {
        const int video = controller->converterVideoEncFormatID();
        const int audio = controller->converterAudioEncFormatID();
        if (video != -1) {
            Param_SetVideoCodec(param, 28);
            if (audio != -1)
                Param_SetAudioCodec(param, 86018);
            r = openAndStart(m_merger, output, "mov", param);
        } else if (audio != -1) {
            Param_SetAudioCodec(param, 86017);
            r = openAndStart(m_merger, output, "mp3", param);
        }
    }
    if (param)
        Param_Release(param);
    // On failure the merger stays open with its error text saved; a later stop or startConvert
    // releases it.
    m_errorText = r == 1 ? QString() : mergerError(m_merger);
    return r == 1;
}

bool QRNMergeConverter::addMergerTask(QBaseConvertController* controller)
{
    if (!controller || !controller->converterInfo() || !m_merger)
        return false;
    // The reference moves to this clip's controller; taking it first keeps a controller passed
    // again alive.
    controller->addRef();
    if (m_controller)
        m_controller->release();
    m_controller = controller;

    const QBaseConverterInfo& info = *controller->converterInfo();
    CodecOutputParams param = Param_Create();
    if (param) {
        controller->setOutputParamConfig(param);
        controller->setWatarmarkerConfig(param);
    }
    qint64 clipStart = info.m_trimTime.m_startTime;
    qint64 clipDuration = info.m_trimTime.m_duration;
    controller->splitConvertTime(clipStart, clipDuration);
    const QByteArray source = info.m_srcPath.toUtf8();
    const int added = info.m_discSource
        ? Merger_AddDVD(m_merger, orNull(source), clipStart, clipDuration, param)
        : Merger_AddFile(m_merger, orNull(source), clipStart, clipDuration, param);
    if (added == 1) {
        // Cleared for the new clip, so a stop request left from the clip before does not end this
        // poll.
        m_stopRequested = false;
        // The poll of the clip before may still be returning from its last report, which came
        // here queued: starting it now would be refused and leave this clip without a poll.
        if (isRunning() && m_processState != 0)
            wait();
        // A poll still at state 0 is mid-run, and start() leaves it running; it goes on polling
        // the merger with this clip added.
        start(QThread::InheritPriority);
    }
    if (param)
        Param_Release(param);
    if (added != 1)
        m_errorText = mergerError(m_merger);
    return added == 1;
}

bool QRNMergeConverter::stopConvert()
{
    return stopConvert(true);
}

// Without waiting only the request is raised: the merger stays open until the worker
// has ended and a waiting stop or finishMerger closes it.
bool QRNMergeConverter::stopConvert(bool wait)
{
    if (isRunning())
        m_stopRequested = true;
    if (m_merger) {
        if (wait)
            Merger_Stop(m_merger);
        else
            m_stopRequested = true;
    }
    if (isRunning()) {
        m_stopRequested = true;
        if (!wait)
            return true;
        QThread::wait();
    }
    // Reached only after the worker has ended, so closing cannot race the poll.
    finishMerger();
    return true;
}

bool QRNMergeConverter::pauseConvert()
{
    if (m_merger && Merger_IsRunning(m_merger) && Merger_Pause(m_merger)) {
        emit emitConvertState(8);
        return true;
    }
    return false;
}

bool QRNMergeConverter::continueConvert()
{
    if (m_merger && Merger_IsPaused(m_merger) && Merger_Start(m_merger)) {
        emit emitConvertState(5);
        return true;
    }
    return false;
}

bool QRNMergeConverter::finishMerger()
{
    bool completed = true;
    if (m_merger) {
        Merger_Close(m_merger);
        // Closing writes the end of the file: a full disk refuses it there, and a merger that
        // gave up on a clip never completed it.
        if (Merger_IsStopped(m_merger) == 1) {
            completed = false;
            m_errorText = mergerError(m_merger);
        }
        Merger_Release(m_merger);
        m_merger = nullptr;
    }
    return completed;
}

// Does nothing: this class's run() never emits emitThreadFinish, and the merger is released
// through finishMerger.
void QRNMergeConverter::convertFinished() {}

void QRNMergeConverter::run()
{
    // Reset for this poll; addMergerTask reads it to tell a running poll from one that is ending.
    m_processState = 0;
    emit emitConvertState(5);
    // Stays 4 when the clip ends with no stop request and the merger not stopped.
    int finalState = 4;
    if (Merger_IsFinished(m_merger) == 1) {
        // Over before this poll began; a merger that gave up on the clip did not write it.
        if (Merger_IsStopped(m_merger) == 1) {
            finalState = m_stopRequested ? 3 : 6;
            if (finalState == 6)
                m_errorText = mergerError(m_merger);
        }
    } else {
        uint last = 0;
        for (;;) {
            // A stop asked without waiting is carried out here, where the merger is polled.
            if (m_stopRequested && Merger_IsStopped(m_merger) != 1
                && (Merger_IsRunning(m_merger) || Merger_IsPaused(m_merger))) {
                Merger_Stop(m_merger);
                continue;
            }
            if (Merger_IsStopped(m_merger) == 1) {
                if (m_stopRequested) {
                    while (m_stopThreadBusy) {
                        qDebug() << "wait-------stop---thread";
                        QUiCommonInterface::Sleep(300000);
                    }
                    finalState = 3;
                } else {
                    // The merger gave up on the clip by itself: the file is broken.
                    finalState = 6;
                    m_errorText = mergerError(m_merger);
                }
                break;
            }
            if (Merger_IsPaused(m_merger) == 1) {
                QUiCommonInterface::Sleep(500000);
            } else {
                emitGrownProgress(quint64(Merger_GetPosition(m_merger)),
                                  quint64(Merger_GetDuration(m_merger)), last);
                QUiCommonInterface::Sleep(100000);
            }
            if (Merger_IsFinished(m_merger) == 1) {
                // Checked after the sleep, so a clip that ends then is caught on this pass; a stop
                // request turns even a clean finish into 3.
                finalState = m_stopRequested ? 3 : (Merger_IsStopped(m_merger) == 1 ? 6 : 4);
                if (finalState == 6)
                    m_errorText = mergerError(m_merger);
                break;
            }
        }
    }
    // Set before the final report, so addMergerTask sees a non-zero state once this poll is
    // ending.
    m_processState = finalState;
    emit emitConvertProgress(10000);
    emit emitConvertState(finalState);
}
