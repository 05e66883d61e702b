/*
 * Drives one codec-library converter per job on a worker thread. startConvert takes a reference on
 * the controller, creates a converter and starts run(), which either copies the source as it is or
 * has the controller fill the output parameters, then opens, starts and polls the converter. A
 * stop raises the atomic stop flag and interrupts an open; outside an open a waiting stop stops
 * the converter itself, otherwise poll() does. run() only closes the converter; its handle is
 * released on the owner's thread by convertFinished, the next startConvert or the destructor.
 */
#include "media/convert/QRNConverter.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConvertStopObject.h"
#include "media/codec/QCodecRef.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Codec IDs that openWithFallbacks sets when a first open fails and fall-backs are on.
constexpr int kH264 = 28;
constexpr int kAac = 86018;
constexpr int kMp3 = 86017;
// 1 << 20 = 1048576 bytes, the most copyOnly reads per call.
constexpr qint64 kCopyBlock = 1 << 20;

QByteArray utf8OrEmpty(const QString& text)
{
    return text.toUtf8();
}

const char* orNull(const QByteArray& text)
{
    // An empty text reaches the library as a null pointer, so an empty path or format passes none.
    return text.isEmpty() ? nullptr : text.constData();
}

QString converterError(CodecConverter converter)
{
    char text[512] = {};
    Converter_GetError(converter, text, int(sizeof text));
    return QString::fromUtf8(text);
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace

QRNConverter::QRNConverter(QObject* parent)
    : QThread(parent)
    , m_controller(nullptr)
    , m_stopRequested(false)
    , m_convertState(0)
    , m_processState(0)
    , m_stopThreadBusy(false)
    , m_ensureSuccess(false)
    , m_pConverter(nullptr)
    , m_opening(false)
    , m_stopThread(nullptr)
    , m_runEnded(true)
    , m_targetUntouched(false)
{
    // Signals emitted from run() reach these slots queued on the thread this object lives in, so
    // m_convertState only changes there.
    connect(this, &QRNConverter::emitConvertState, this, &QRNConverter::changeState);
    connect(this, &QRNConverter::emitThreadFinish, this, &QRNConverter::convertFinished);
}

QRNConverter::~QRNConverter()
{
    // Waits for the worker first, because run() uses the controller and the converter freed below.
    stopConvert(true);
    delete m_stopThread;
    if (m_controller)
        m_controller->release();
    if (m_pConverter)
        Converter_Release(m_pConverter);
}

void QRNConverter::setEnsureSuccess(bool on)
{
    m_ensureSuccess = on;
}

int QRNConverter::convertState()
{
    // The last state delivered through changeState; convertProcessState instead is written by the
    // worker itself and holds 0 or a final state.
    return m_convertState;
}

int QRNConverter::convertProcessState()
{
    return m_processState;
}

void QRNConverter::changeState(int state)
{
    m_convertState = state;
}

bool QRNConverter::startConvert(QBaseConvertController* controller)
{
    if (!controller || !controller->converterInfo())
        return false;
    // Blocks until any earlier run has returned, so no worker reads the fields below any more.
    stopConvert(true);
    // The earlier run has ended; its converter goes now, so that its queued finish
    // cannot close the converter of this run.
    if (m_pConverter) {
        Converter_Close(m_pConverter);
        Converter_Release(m_pConverter);
        m_pConverter = nullptr;
    }
    // Reference taken before the old one is dropped, so passing the current controller again
    // cannot free it in between.
    controller->addRef();
    if (m_controller)
        m_controller->release();
    m_controller = controller;
    m_opening = false;
    m_stopRequested = false;
    m_pConverter = controller->isCreateSConverter() ? Converter_CreateSimple(-1) : Converter_Create(-1);
    if (!m_pConverter)
        return false;
    // convertFinished closes the handle only while this is true, that is, after run() has ended.
    m_runEnded = false;
    emit emitConvertState(0);
    start(QThread::InheritPriority);
    return true;
}

bool QRNConverter::stopConvert()
{
    return stopConvert(true);
}

bool QRNConverter::stopConvert(bool wait)
{
    if (isRunning())
        m_stopRequested = true;
    // During an open or a retry the converter is interrupted, whether or not the caller waits; the
    // flag then makes the open path return Stopped.
    if (m_pConverter && m_opening) {
        m_stopRequested = true;
        Object_Interrupt(m_pConverter, 1);
        if (wait)
            QThread::wait();
        return true;
    }
    // Outside an open, a waiting stop stops the converter from the caller's thread; a non-waiting
    // one leaves it to poll(), which checks the flag on every pass.
    if (m_pConverter) {
        if (wait) {
            Object_Interrupt(m_pConverter, 1);
            Converter_Stop(m_pConverter);
        } else {
            m_stopRequested = true;
        }
    }
    if (isRunning()) {
        m_stopRequested = true;
        if (wait)
            QThread::wait();
    }
    return true;
}

bool QRNConverter::pauseConvert()
{
    if (m_pConverter && Converter_IsRunning(m_pConverter) && Converter_Pause(m_pConverter)) {
        emit emitConvertState(8);
        return true;
    }
    return false;
}

bool QRNConverter::continueConvert()
{
    if (m_pConverter && Converter_IsPaused(m_pConverter) && Converter_Start(m_pConverter)) {
        emit emitConvertState(5);
        return true;
    }
    return false;
}

void QRNConverter::convertFinished()
{
    qDebug() << "convertFinished----->";
    // Skipped while a run is under way, so a finish queued by an earlier run cannot close the
    // converter the current run uses; that run's own finish closes it later.
    if (m_pConverter && m_runEnded) {
        Converter_Close(m_pConverter);
        Converter_Release(m_pConverter);
        m_pConverter = nullptr;
    }
}

QRNBaseStopThread* QRNConverter::getStopThread()
{
    // Created on first use and owned until the destructor; its finish clears m_stopThreadBusy,
    // which run() waits on.
    if (!m_stopThread) {
        m_stopThread = creageStopThread();
        if (m_stopThread)
            connect(m_stopThread, &QRNBaseStopThread::emitStopFinished, this, &QRNConverter::stopThreadFinish);
    }
    return m_stopThread;
}

QRNBaseStopThread* QRNConverter::creageStopThread()
{
    return new QRNConvertStopObject;
}

void QRNConverter::stopThreadFinish()
{
    m_stopThreadBusy = false;
}

void QRNConverter::setStartConvertMaxInfo(int width, int height, int count, bool)
{
    qint64 n = 1;
    // Without a full size the limit is 1. Otherwise 1920 x 1080 with count 1 gives 132710400 /
    // 2073600 = 64, then the ideal thread count caps it, e.g. at 8; 3840 x 2160 with count 4 gives
    // 4. The cap is never below 1.
    if (width > 0 && height > 0 && count > 0)
        n = std::max<qint64>(1, qint64(132710400) / (qint64(width) * height * count));
    n = std::min<qint64>(n, std::max(1, QThread::idealThreadCount()));
    Codec_SetMaxConverters(int(n));
}

void QRNConverter::setAllFinishRestore()
{
    Codec_SetMaxConverters(0);
}

QString QRNConverter::errorText() const
{
    return m_errorText;
}

bool QRNConverter::IsHighCpuEncID(int codecId)
{
    return codecId == 0x48323635;
}

bool QRNConverter::openConverter(void* param, const QString& format)
{
    if (!param || !m_controller || !m_controller->converterInfo())
        return false;
    const QBaseConverterInfo& info = *m_controller->converterInfo();
    auto* p = static_cast<CodecOutputParams>(param);
    // These byte arrays live until the return, so the pointers handed to the library stay valid
    // through each open call.
    const QByteArray output = utf8OrEmpty(info.m_destPath);
    const QByteArray source = utf8OrEmpty(info.m_srcPath);
    const QByteArray muxer = utf8OrEmpty(format);
    // The destination decides the family of open calls; within each, separate tracks come before a
    // source stream, a disc source and finally the source path.
    const bool tracks = info.m_videoTrack || info.m_audioTrack || info.m_extraTrack;

    if (info.m_destStream) {
        if (tracks) {
            // Track sources count as opened whatever the library answers.
            Converter_OpenTracksToStream(m_pConverter, info.m_videoTrack, info.m_audioTrack,
                                         info.m_extraTrack, info.m_destStream, orNull(muxer), p);
            return true;
        }
        if (info.m_srcStream)
            return Converter_OpenStreamToStream(m_pConverter, info.m_srcStream, info.m_destStream, orNull(muxer), p) != 0;
        if (info.m_discSource)
            return Converter_OpenDVDToStream(m_pConverter, orNull(source), info.m_destStream, orNull(muxer), p) != 0;
        // The source path is opened as a stream for Converter_OpenStreamToStream and held in a
        // QCodecStreamRef local for the length of the call.
        const QCodecStreamRef stream = QCodecStreamRef::adopted(Stream_OpenFile(source.constData(), 0));
        return Converter_OpenStreamToStream(m_pConverter, stream, info.m_destStream, orNull(muxer), p) != 0;
    }
    if (tracks) {
        Converter_OpenTracks(m_pConverter, info.m_videoTrack, info.m_audioTrack, info.m_extraTrack,
                             orNull(output), orNull(muxer), p);
        return true;
    }
    if (info.m_srcStream)
        return Converter_OpenStream(m_pConverter, info.m_srcStream, orNull(output), orNull(muxer), p) != 0;
    if (info.m_discSource)
        return Converter_OpenDVD(m_pConverter, orNull(source), orNull(output), orNull(muxer), p) != 0;
    return Converter_OpenFile(m_pConverter, orNull(source), orNull(output), orNull(muxer), p) != 0;
}

void QRNConverter::run()
{
    qDebug().noquote() << "---run+++++++++++++start" << now();
    m_processState = 0;
    m_targetUntouched = false;
    m_errorText.clear();
    emit emitConvertProgress(1);
    CodecOutputParams param = Param_Create();

    QBaseConvertController* job = m_controller;
    RunResult result = RunResult::Failed;
    if (job && job->converterInfo())
        result = job->converterInfo()->m_copyOnly ? copyOnly() : convert(param);

    // A stop running on the stop thread may still be working on the converter, so closing it waits
    // until that thread has reported its finish.
    if (result == RunResult::Stopped || m_stopRequested) {
        while (m_stopThreadBusy) {
            qDebug() << "wait-------stop---thread";
            QUiCommonInterface::Sleep(300000);
        }
    }
    // Only closed here; m_pConverter keeps the handle, so converterError below can still read it.
    if (m_pConverter)
        Converter_Close(m_pConverter);
    if (job && !m_targetUntouched)
        job->setAudioTag();
    if (param)
        Param_Release(param);

    // A stop outweighs every result: a run stopped just as it finished still ends as 3; 4 needs a
    // finish with no stop request, and 6 covers the rest.
    int finalState = 6;
    if (result == RunResult::Stopped || m_stopRequested)
        finalState = 3;
    else if (result == RunResult::Finished)
        finalState = 4;
    if (finalState == 6 && m_errorText.isEmpty() && m_pConverter)
        m_errorText = converterError(m_pConverter);
    m_processState = finalState;
    qDebug().noquote() << "---run+++++++++++++start ++++" << now();
    // Set before the signals go out, so the queued convertFinished they lead to finds the run
    // ended and closes the handle.
    m_runEnded = true;
    emit emitConvertProgress(10000);
    emit emitConvertState(finalState);
    emit emitThreadFinish();
}

QRNConverter::RunResult QRNConverter::convert(CodecOutputParams param)
{
    QBaseConvertController* job = m_controller;
    const QBaseConverterInfo& info = *job->converterInfo();
    qint64 start = info.m_trimTime.m_startTime;
    qint64 duration = info.m_trimTime.m_duration;
    const QString format = job->converterFileFormat();

    // The job writes its settings into param and the converter's effects before anything opens; a
    // stop asked meanwhile is honoured only after this step.
    job->setIsMergConverter(false);
    job->setOutputParamConfig(param);
    job->setWatarmarkerConfig(param);
    job->setChapter(param);
    job->setVideoEffect(Converter_GetEffects(m_pConverter));
    job->setAudioEffect(Converter_GetEffects(m_pConverter));
    job->setAdvancedEffectConfig(param);
    emit emitConvertState(1);
    if (m_stopRequested)
        return RunResult::Stopped;

    m_opening = true;
    const bool opened = openWithFallbacks(param, format);
    m_opening = false;
    if (m_stopRequested)
        return RunResult::Stopped;
    if (!opened)
        return RunResult::Failed;

    emit emitConvertState(2);
    job->splitConvertTime(start, duration);
    if (!startWithRetries(param, format, start, duration))
        return m_stopRequested ? RunResult::Stopped : RunResult::Failed;
    if (m_stopRequested)
        return RunResult::Stopped;
    emit emitConvertState(5);
    return poll();
}

bool QRNConverter::openWithFallbacks(CodecOutputParams param, const QString& format)
{
    if (openConverter(param, format))
        return true;
    // Fall-backs only when asked for and not stopped. With the video ID at -1 the retry is MP3
    // with kMp3 if the audio ID is not -1, else none; any other video ID retries as MOV with
    // kH264, adding kAac unless the audio ID is -1.
    if (!m_ensureSuccess || m_stopRequested)
        return false;
    const int video = m_controller->converterVideoEncFormatID();
    const int audio = m_controller->converterAudioEncFormatID();
    if (video == -1) {
        if (audio == -1)
            return false;
        Param_SetAudioCodec(param, kMp3);
        return openConverter(param, QStringLiteral("mp3"));
    }
    Param_SetVideoCodec(param, kH264);
    if (audio != -1)
        Param_SetAudioCodec(param, kAac);
    return openConverter(param, QStringLiteral("mov"));
}

bool QRNConverter::startWithRetries(CodecOutputParams param, const QString& format, qint64 start,
                                    qint64 duration)
{
    // The range is set before every start, here and again after each reopen in the loop.
    Converter_SetTimeRange(m_pConverter, start, duration);
    qDebug() << "---Converter_Start--";
    if (Converter_Start(m_pConverter))
        return true;
    if (!m_controller->isLesslossConverter())
        return false;

    // A stream copy the output cannot take: without subtitles, then without any
    // subtitle stream, then MP4-family outputs as MOV.
    m_opening = true;
    // Each attempt keeps the param changes of the ones before, so attempt 1 also lacks the
    // subtitle file and burn-in cleared by attempt 0; the loop ends at the first successful start,
    // on a stop, or after attempt 2.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started && !m_stopRequested; ++attempt) {
        QString retryFormat = format;
        if (attempt == 0) {
            Param_SetSubtitleStreamMask(param, 0);
            ParamSubtitle_SetBurnIn(param, 0);
            ParamSubtitle_SetFile(param, nullptr);
        } else if (attempt == 1) {
            ParamSubtitle_SelectStream(param, -1);
            ParamSubtitle_SetBurnIn(param, 0);
            ParamSubtitle_SetFile(param, nullptr);
        } else {
            if (format != QLatin1String("mp4") && format != QLatin1String("3gp") && format != QLatin1String("3g2"))
                break;
            retryFormat = QStringLiteral("mov");
        }
        if (openConverter(param, retryFormat)) {
            Converter_SetTimeRange(m_pConverter, start, duration);
            started = Converter_Start(m_pConverter) != 0;
        }
    }
    m_opening = false;
    return started;
}

QRNConverter::RunResult QRNConverter::poll()
{
    // Highest progress this poll has sent; only values above it go out, so reported progress never
    // moves back.
    uint last = 0;
    for (;;) {
        // Checked before the stop request, so an ended conversion returns its own result; run()
        // still turns it into state 3 if a stop was asked.
        if (Converter_IsFinished(m_pConverter) == 1) {
            // The library reports a failure as finished and stopped.
            if (Converter_IsStopped(m_pConverter) == 1)
                return m_stopRequested ? RunResult::Stopped : RunResult::Failed;
            return RunResult::Finished;
        }
        // A stop asked without waiting is carried out here: interrupt, stop, then check again at
        // once without sleeping.
        if (m_stopRequested && (Converter_IsRunning(m_pConverter) || Converter_IsPaused(m_pConverter))) {
            Object_Interrupt(m_pConverter, 1);
            Converter_Stop(m_pConverter);
            qDebug() << "------Converter_Stop(m_pConverter)--------";
            continue;
        }
        // Stopped without having finished: Stopped after a stop request, otherwise the library
        // gave up and it is Failed.
        if (Converter_IsStopped(m_pConverter) == 1)
            return m_stopRequested ? RunResult::Stopped : RunResult::Failed;
        if (Converter_IsPaused(m_pConverter) == 1) {
            QUiCommonInterface::Sleep(500000);
            continue;
        }
        emitGrownProgress(quint64(Converter_GetPosition(m_pConverter)),
                          quint64(Converter_GetDuration(m_pConverter)), last);
        QUiCommonInterface::Sleep(100000);
    }
}

void QRNConverter::emitGrownProgress(quint64 position, quint64 duration, uint& last)
{
    if (duration == 0)
        return;
    // Position 2500 of 10000 gives 2500; 12000 of 10000 is capped at 10000; a later 2400 after
    // 2500 is not sent.
    const float ratio = float(position) * 10000.0f / float(duration);
    const uint progress = ratio >= 10000.0f ? 10000u : uint(ratio);
    if (progress > last) {
        last = progress;
        emit emitConvertProgress(progress);
    }
}

// Copies in blocks, so that a file of any size costs one block of memory, and succeeds
// only when every byte of the source arrived.
QRNConverter::RunResult QRNConverter::copyOnly()
{
    const QBaseConverterInfo& info = *m_controller->converterInfo();
    std::vector<char> block(static_cast<size_t>(kCopyBlock));
    QFile target(info.m_destPath);
    qint64 expected = 0;
    qint64 copied = 0;
    bool readFailed = false;

    // A source stream is read up to the size it reports, into a target opened for writing, which
    // replaces any file already there.
    if (info.m_srcStream) {
        if (!target.open(QIODevice::WriteOnly)) {
            m_errorText = target.errorString();
            return RunResult::Failed;
        }
        expected = Stream_GetSize(info.m_srcStream);
        while (copied < expected && !m_stopRequested) {
            const int64_t n = Stream_Read(info.m_srcStream, block.data(), std::min(kCopyBlock, expected - copied));
            // A failed or empty read ends the copy as failed; with no error text set here, run()
            // takes the converter's text instead.
            if (n <= 0) {
                readFailed = true;
                break;
            }
            // A short write ends the loop with the count short, so the copy is incomplete and the
            // target's error text is used.
            if (target.write(block.data(), n) != n)
                break;
            copied += n;
        }
    } else {
        QFile source(info.m_srcPath);
        if (!source.open(QIODevice::ReadOnly)) {
            m_errorText = source.errorString();
            return RunResult::Failed;
        }
        // Like a file system copy: an existing target is never overwritten.
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_errorText = target.errorString();
            m_targetUntouched = true;
            return RunResult::Failed;
        }
        target.setPermissions(source.permissions());
        expected = source.size();
        while (copied < expected && !m_stopRequested) {
            const qint64 n = source.read(block.data(), std::min(kCopyBlock, expected - copied));
            if (n <= 0) {
                m_errorText = n < 0 ? source.errorString() : QStringLiteral("the source ended early");
                readFailed = true;
                break;
            }
            if (target.write(block.data(), n) != n)
                break;
            copied += n;
        }
    }
    // flush() pushes QFile's buffered bytes out so a late write error shows here; it runs only
    // when every byte was read. An empty source finishes with an empty target.
    const bool complete = !readFailed && copied == expected && target.flush();
    if (!complete && m_errorText.isEmpty() && target.error() != QFileDevice::NoError)
        m_errorText = target.errorString();
    target.close();
    // A stop wins even over a complete copy; whatever was written stays in place.
    if (m_stopRequested)
        return RunResult::Stopped;
    return complete ? RunResult::Finished : RunResult::Failed;
}
