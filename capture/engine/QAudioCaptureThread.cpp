#include "capture/engine/QAudioCaptureThread.h"

#include "capture/channel/CMCaptureFrameData.h"
#include "capture/channel/CMCaptureProcessInfo.h"
#include "capture/client/MMCapture.h"
#include "capture/engine/QAudioConverter.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "capture/waveform/QAudioDataPainter.h"
#include "capture/utils/QAppCommonUtils.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "platform/codec/Codrava.h"

#include <QDateTime>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kWaitInterval = 10;
constexpr int kOutputDevices = 2;
// Sound kept for waiting segments: minutes of it, far more than the moments a start or a free
// place takes, without letting a stuck start or a flood of segments grow without end.
constexpr qint64 kWaitingSoundLimit = 64 * 1024 * 1024;

qint64 heldBytes(const QList<QByteArray>& blocks)
{
    qint64 bytes = 0;
    for (const QByteArray& block : blocks)
        bytes += block.size();
    return bytes;
}

// Players whose sound comes from helper processes with identifiers of their own.
struct HelperIdentifiers
{
    const char* target;
    QStringList helpers;
};

const HelperIdentifiers kHelpers[] = {
    {"com.apple.Safari", {"com.apple.WebKit.WebContent", "com.apple.WebKit.GPU"}},
    {"com.netease.163music", {"com.apple.WebKit.WebContent", "com.apple.WebKit.GPU"}},
    {"com.tidal.desktop", {"com.tidal.desktop.player"}},
};

bool virtualDeviceListed()
{
    CodecDeviceList list = DeviceList_Create(kOutputDevices);
    if (!list)
        return false;
    DeviceList_Refresh(list, 1);
    bool found = false;
    const int count = DeviceList_GetCount(list);
    for (int i = 0; i < count && !found; ++i) {
        const char* name = DeviceList_GetName(list, i);
        found = name && QString::fromUtf8(name).compare(QLatin1String("Aurivox"), Qt::CaseInsensitive) == 0;
    }
    DeviceList_Release(list);
    return found;
}

bool formatAcceptable(const CMCaptureAudioFormat& format)
{
    return format.sampleFormat >= 0 && format.sampleRate >= 1 && format.sampleRate <= QAudioConverter::MaxSampleRate
        && format.channels >= 1 && format.channels <= QAudioConverter::MaxChannels;
}

} // namespace

QAudioCaptureThread::QAudioCaptureThread(QObject* parent)
    : QThread(parent)
{
    qRegisterMetaType<QCaptureMediaChunk*>("QCaptureMediaChunk*");
    qRegisterMetaType<uint8_t*>("uint8_t*");
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(RefreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, &QAudioCaptureThread::deliverRefreshes);
    const QByteArray folder = QRNProjectPath::getTempSavePath(QString(), QString()).toUtf8();
    Codec_SetWorkDirectory(folder.constData());
}

QAudioCaptureThread::~QAudioCaptureThread()
{
    wait();
    stopCapture();
    closeClient();
    QList<QAudioConverter*> recorders;
    {
        QMutexLocker lock(&m_lock);
        recorders.swap(m_recorders);
    }
    // The program quits: the recordings still finishing share one bound rather than one each,
    // and an encoder stuck in a write does not hold the quit.
    QMutexLocker dispatch(&m_dispatchLock);
    QAudioConverter::finishForQuit(recorders);
    delete m_waitTimer;
}

void QAudioCaptureThread::setCaptureApp(const QString& appPath, const QAppItem& app)
{
    {
        QMutexLocker lock(&m_lock);
        m_appPath = appPath;
        m_app = app;
    }
    MMLog("[UI] Start Capture --- %s", app.appName().toUtf8().constData());
}

int QAudioCaptureThread::result() const
{
    QMutexLocker lock(&m_lock);
    return m_result;
}

QStringList QAudioCaptureThread::acceptedIdentifiers() const
{
    QMutexLocker lock(&m_lock);
    return m_acceptedIdentifiers;
}

void QAudioCaptureThread::setSubject(QVEBaseSubject* subject)
{
    QXBFormatSettingObserver::setSubject(subject);
    refreshFormat();
}

void QAudioCaptureThread::updatedFormatInfoUi()
{
    refreshFormat();
}

// The format setting belongs to the GUI thread: it is read there and the socket queue gets a copy.
void QAudioCaptureThread::refreshFormat()
{
    const QXBFormatInfo format = getFormatInfo();
    QMutexLocker lock(&m_formatLock);
    m_formatInfo = format;
}

void QAudioCaptureThread::closeClient()
{
    {
        QMutexLocker lock(&m_lock);
        m_linkOpen = false;
    }
    MMCapture_End();
}

void QAudioCaptureThread::startCapture()
{
    // The previous run's thread may still be reporting its start.
    wait();
    closeClient();
    refreshFormat();
    QString appPath;
    {
        QMutexLocker lock(&m_lock);
        appPath = m_appPath;
        m_disconnected = false;
        m_decided = false;
        m_capturing = true;
        // Each run records its own target only.
        m_acceptedIdentifiers.clear();
        m_identifiersKnown = false;
        m_waiting.clear();
        m_waitingBytes = 0;
        m_waitingSoundDropped = false;
        m_segmentRecords.clear();
        m_targetBundleIdentifier.clear();
    }
    MMLog("[UI] Capture Application Path: %s", appPath.toUtf8().constData());
    if (m_waitTimer) {
        disconnect(m_waitTimer, &QTimer::timeout, this, &QAudioCaptureThread::waitTimer);
        delete m_waitTimer;
        m_waitTimer = nullptr;
    }
    {
        QMutexLocker lock(&m_lock);
        m_linkOpen = true;
    }
    const bool connected = MMCapture_Begin(this, true);
    {
        QMutexLocker lock(&m_lock);
        m_connected = connected;
    }
    start();
}

void QAudioCaptureThread::getAppAllbundleIdentifier(const QString& folder, QStringList& identifiers) const
{
    if (!QFileInfo(folder).isDir())
        return;
    // Links are not followed: a bundle never reaches outside itself.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink() || !entry.isFile() || !entry.fileName().contains(QLatin1String(".plis")))
            continue;
        const QString identifier = QAppCommonUtils::getPlistBundleIdentifier(entry.filePath());
        if (!identifier.isEmpty() && !identifiers.contains(identifier))
            identifiers.append(identifier);
    }
}

void QAudioCaptureThread::run()
{
    QString appPath;
    {
        QMutexLocker lock(&m_lock);
        appPath = m_appPath;
    }
    QStringList identifiers;
    getAppAllbundleIdentifier(appPath, identifiers);
    const QString target = QAppCommonUtils::getAppBundleIdentifier(appPath);
    // An installed desktop entry is a file, not a bundle to walk: its desktop id is its sound's.
    if (!target.isEmpty() && QFileInfo(appPath).isFile() && !identifiers.contains(target))
        identifiers.prepend(target);
    for (const HelperIdentifiers& entry : kHelpers) {
        if (target != QLatin1String(entry.target))
            continue;
        for (const QString& helper : entry.helpers)
            if (!identifiers.contains(helper))
                identifiers.append(helper);
    }
    // The socket queue waits while the early segments are decided, so that no sound arriving
    // meanwhile falls between what was kept for them and their recorders.
    QMutexLocker dispatch(&m_dispatchLock);
    QList<Announcement> early;
    {
        QMutexLocker lock(&m_lock);
        m_targetBundleIdentifier = target;
        m_acceptedIdentifiers = identifiers;
        m_identifiersKnown = true;
        early.swap(m_waiting);
        m_waitingBytes = 0;
    }
    // A target that was already playing announced its segments before it was known.
    for (const Announcement& announcement : qAsConst(early))
        acceptSegment(announcement);
    dispatch.unlock();
    // The instance an earlier run started and left running when its capture server was lost is
    // recorded again, not started a second time: it goes on playing into the device, and Stop
    // ends it.
    bool running = false;
    {
        QMutexLocker lock(&m_lock);
        m_launched.erase(std::remove_if(m_launched.begin(), m_launched.end(),
                                        [](const Launched& l) { return !l.process.isRunning(); }),
                         m_launched.end());
        running = std::any_of(m_launched.cbegin(), m_launched.cend(),
                              [&appPath](const Launched& l) { return l.path == appPath; });
    }
    if (!running) {
        platform::LaunchedProcess launched;
        QAppCommonUtils::startApp(appPath, &launched);
        QMutexLocker lock(&m_lock);
        if (!launched.isEmpty())
            m_launched.append(Launched{launched, appPath});
    }
    startAppCompleted();
}

void QAudioCaptureThread::startAppCompleted()
{
    bool connected;
    {
        // A link lost before this point is a failed start; after it, a lost link is reported.
        QMutexLocker lock(&m_lock);
        connected = m_connected && !m_disconnected;
        m_decided = true;
        m_connected = connected;
    }
    int result = Connected;
    if (!connected)
        result = virtualDeviceListed() ? ConnectFailed : AudioDriverFailed;
    {
        QMutexLocker lock(&m_lock);
        m_result = result;
        if (connected)
            m_capturing = true;
    }
    MMLog("[UI] Connecting application %s", connected ? "Sucess" : "Failed");
    emit emitStartAppCompleted(connected);
}

void QAudioCaptureThread::CCNewSegment(int64_t segmentId, const CMCaptureProcessInfo* process,
                                       const CMCaptureVideoFormat*, const CMCaptureAudioFormat* audio)
{
    const QString identifier = process && process->bundleIdentifier ? QString::fromUtf8(process->bundleIdentifier)
                                                                    : QString();
    qDebug() << "QAudioCaptureThread::CCNewSegment" << identifier;
    if (!audio)
        return;
    QMutexLocker dispatch(&m_dispatchLock);
    {
        QMutexLocker lock(&m_lock);
        if (!m_identifiersKnown) {
            m_waiting.append(Announcement{segmentId, identifier, *audio, {}, false});
            return;
        }
    }
    acceptSegment(Announcement{segmentId, identifier, *audio, {}, false});
}

void QAudioCaptureThread::acceptSegment(const Announcement& announcement)
{
    {
        QMutexLocker lock(&m_lock);
        // Whole identifiers only: an empty one or a part of an accepted one is another process.
        if (announcement.bundleIdentifier.isEmpty() || !m_acceptedIdentifiers.contains(announcement.bundleIdentifier))
            return;
        m_segmentRecords.append(SegmentRecord{announcement.segmentId, announcement.format});
    }
    beginRecording(announcement);
}

void QAudioCaptureThread::beginRecording(const Announcement& announcement)
{
    {
        QMutexLocker lock(&m_lock);
        // Behind the segments that already wait for a place.
        if (!m_waiting.isEmpty() || m_recorders.size() >= MaxOpenRecordings) {
            m_waiting.append(announcement);
            m_waitingBytes += heldBytes(announcement.blocks);
            return;
        }
    }
    record(announcement);
}

void QAudioCaptureThread::startWaitingSegments()
{
    for (;;) {
        Announcement next;
        {
            QMutexLocker lock(&m_lock);
            if (!m_identifiersKnown || m_waiting.isEmpty() || m_recorders.size() >= MaxOpenRecordings)
                return;
            next = m_waiting.takeFirst();
            m_waitingBytes -= heldBytes(next.blocks);
        }
        // A segment that paused or ended before it made a sound has nothing to keep.
        if (!(next.ended && next.blocks.isEmpty()))
            record(next);
    }
}

void QAudioCaptureThread::record(const Announcement& announcement)
{
    if (!startConvert(announcement.segmentId, &announcement.format)) {
        qDebug() << "QAudioCaptureThread::CCNewSegment" << "start convert failed";
        return;
    }
    QAudioConverter* recorder = findRecorder(announcement.segmentId);
    if (!recorder)
        return;
    for (const QByteArray& block : announcement.blocks) {
        CMCaptureFrameData frame;
        frame.samples = reinterpret_cast<const uint8_t*>(block.constData());
        frame.byteCount = int32_t(block.size());
        recorder->writeFrameData(&frame);
    }
    if (announcement.ended)
        recorder->stopRecord();
}

QAudioCaptureThread::Announcement* QAudioCaptureThread::waitingSegment(qint64 segmentId)
{
    for (int i = m_waiting.size() - 1; i >= 0; --i)
        if (m_waiting.at(i).segmentId == segmentId)
            return &m_waiting[i];
    return nullptr;
}

bool QAudioCaptureThread::startConvert(int64_t segmentId, const CMCaptureAudioFormat* format)
{
    if (!format || format->sampleFormat == -1)
        return false;
    if (!formatAcceptable(*format)) {
        MMLog("[UI] Segment %lld refused: rate %d, channels %d, format %d", static_cast<long long>(segmentId),
              format->sampleRate, format->channels, format->sampleFormat);
        return false;
    }
    if (findRecorder(segmentId))
        return true;
    QXBFormatInfo output;
    {
        QMutexLocker lock(&m_formatLock);
        output = m_formatInfo;
    }
    QAppItem app;
    {
        QMutexLocker lock(&m_lock);
        app = m_app;
    }
    const QString path = QACUtils::getTempAudioPath(output.m_suffix);
    MMLog("[UI] CCNewSegment Outpath:%s", path.toUtf8().constData());

    auto* record = new QCaptureMediaChunk;
    record->setCaptureFormatInfo(output);
    record->mediaSetting()->setOutputVideoFormat(output);
    record->mediaSetting()->setVideoMediaInfo(QBaseVEMediaInfo(), false);
    record->mediaSetting()->setSourceVideoFormat(QXBSrcVideoInfo());
    record->SetTitle(QFileInfo(path).completeBaseName().toStdString());
    record->setAppInfo(app);
    record->setCreateTime(QDateTime::currentMSecsSinceEpoch() * 1000);
    record->setLocation(path.toUtf8().toStdString());

    // Made on the socket queue, owned and deleted by the GUI thread: no parent, and living there.
    auto* recorder = new QAudioConverter(segmentId);
    recorder->moveToThread(thread());
    connect(recorder, &QAudioConverter::emitConvertFinish, this, &QAudioCaptureThread::convertFinish,
            Qt::QueuedConnection);
    // A row hears of the last of its sound before it hears that it is captured.
    connect(
        recorder, &QAudioConverter::emitConvertStateChanged, this,
        [this](QCaptureMediaChunk* record) {
            deliverRefreshes();
            emit emitChunkStateChanged(record);
        },
        Qt::QueuedConnection);
    // Every block reports its waveform and time: one wake-up of the GUI thread each would cost
    // more than the encoder. They are gathered where they are emitted instead.
    connect(
        recorder, &QAudioConverter::emitAudioData, this,
        [this, recorder](uint8_t* data, int) {
            noteRefresh(recorder, true);
            // Reduced when stored, and no queued delivery carries it: the copy is done with.
            if (data)
                if (QCaptureMediaChunk* record = recorder->getMediaChunk())
                    record->AudioDataObject()->freeCurrentDataInfo(data);
        },
        Qt::DirectConnection);
    connect(recorder, &QAudioConverter::emitAudioTagChange, this, &QAudioCaptureThread::onAudioTagChange);
    connect(
        recorder, &QAudioConverter::emitRecordTime, this, [this, recorder](qint64) { noteRefresh(recorder, false); },
        Qt::DirectConnection);

    if (!recorder->startRecord(record, format)) {
        delete recorder;
        delete record;
        QFile::remove(path);
        return false;
    }
    {
        QMutexLocker lock(&m_lock);
        m_recorders.append(recorder);
    }
    emit emitNewMediaChunk(record);
    return true;
}

QAudioConverter* QAudioCaptureThread::findRecorder(qint64 segmentId)
{
    QMutexLocker lock(&m_lock);
    for (QAudioConverter* recorder : qAsConst(m_recorders))
        if (!recorder->isStopped() && recorder->segmentID() == segmentId)
            return recorder;
    return nullptr;
}

void QAudioCaptureThread::CCStateChanged(int64_t segmentId, bool playing)
{
    QMutexLocker dispatch(&m_dispatchLock);
    if (!playing) {
        if (QAudioConverter* recorder = findRecorder(segmentId)) {
            recorder->stopRecord();
            return;
        }
        // A waiting segment's pause ends its recording, as it does for a recorded one.
        QMutexLocker lock(&m_lock);
        if (Announcement* waiting = waitingSegment(segmentId))
            waiting->ended = true;
        return;
    }
    if (findRecorder(segmentId))
        return;
    CMCaptureAudioFormat format;
    {
        QMutexLocker lock(&m_lock);
        // Playing again begins another recording, which waits behind the one it follows.
        if (Announcement* waiting = waitingSegment(segmentId)) {
            if (waiting->ended)
                m_waiting.append(Announcement{segmentId, waiting->bundleIdentifier, waiting->format, {}, false});
            return;
        }
        if (!m_identifiersKnown)
            return;
        for (int i = m_segmentRecords.size() - 1; i >= 0; --i) {
            if (m_segmentRecords.at(i).segmentId == segmentId) {
                format = m_segmentRecords.at(i).format;
                break;
            }
        }
    }
    if (format.sampleRate != 0)
        beginRecording(Announcement{segmentId, QString(), format, {}, false});
}

void QAudioCaptureThread::CCEndSegment(int64_t segmentId)
{
    qDebug() << "QAudioCaptureThread::CCEndSegment" << segmentId;
    QMutexLocker dispatch(&m_dispatchLock);
    if (QAudioConverter* recorder = findRecorder(segmentId)) {
        recorder->stopRecord();
        return;
    }
    QMutexLocker lock(&m_lock);
    if (Announcement* waiting = waitingSegment(segmentId))
        waiting->ended = true;
}

void QAudioCaptureThread::CCRecvFrameData(int64_t segmentId, const CMCaptureFrameData* frame)
{
    if (!frame || frame->frameType != CMCaptureFrameData::Audio)
        return;
    QMutexLocker dispatch(&m_dispatchLock);
    if (QAudioConverter* recorder = findRecorder(segmentId)) {
        recorder->writeFrameData(frame);
        return;
    }
    if (!frame->samples || frame->byteCount < 1)
        return;
    // Sound of a segment that may be the target's, or that waits for a place, is kept.
    QMutexLocker lock(&m_lock);
    Announcement* waiting = waitingSegment(segmentId);
    if (!waiting || waiting->ended)
        return;
    if (m_waitingBytes + frame->byteCount > kWaitingSoundLimit) {
        if (!m_waitingSoundDropped)
            MMLog("[UI] Segment %lld: sound of a waiting segment is dropped", static_cast<long long>(segmentId));
        m_waitingSoundDropped = true;
        return;
    }
    waiting->blocks.append(QByteArray(reinterpret_cast<const char*>(frame->samples), frame->byteCount));
    m_waitingBytes += frame->byteCount;
}

void QAudioCaptureThread::CCDisconnected()
{
    bool lostDuringRun;
    {
        QMutexLocker lock(&m_lock);
        m_disconnected = true;
        lostDuringRun = m_linkOpen && m_decided && m_connected;
        m_linkOpen = false;
    }
    if (lostDuringRun) {
        MMLog("[UI] Capture server link lost");
        emit emitCCDisconnected();
    }
}

void QAudioCaptureThread::stopCapture()
{
    // The run's thread may still be starting the target.
    wait();
    bool capturing;
    QVector<Launched> launched;
    {
        QMutexLocker lock(&m_lock);
        capturing = m_capturing;
        launched.swap(m_launched);
    }
    if (capturing)
        MMLog("[UI] Stop Capture!");
    // Only the processes the runs started, and only while each is still that one: instances the
    // user opened keep running, with whatever work they hold. One left playing by a run that
    // lost its capture server is ended too, whether a run captures now or not: nothing else
    // would end it.
    for (const Launched& l : qAsConst(launched))
        l.process.terminate();
    if (capturing) {
        QMutexLocker lock(&m_lock);
        m_capturing = false;
    }
    stopConvert();
}

void QAudioCaptureThread::stopConvert()
{
    QList<QAudioConverter*> recorders;
    bool idle;
    {
        QMutexLocker dispatch(&m_dispatchLock);
        QMutexLocker lock(&m_lock);
        recorders = m_recorders;
        // Segments waiting for a place are recorded with what they have, as places free.
        for (Announcement& waiting : m_waiting)
            waiting.ended = true;
        idle = m_recorders.isEmpty() && m_waiting.isEmpty();
    }
    for (QAudioConverter* recorder : qAsConst(recorders))
        recorder->stopRecord();
    if (idle) {
        closeClient();
        {
            QMutexLocker lock(&m_lock);
            m_capturing = false;
        }
        emit emitCaptureFinish();
    } else if (!m_waitTimer) {
        m_waitTimer = new QTimer(this);
        connect(m_waitTimer, &QTimer::timeout, this, &QAudioCaptureThread::waitTimer);
        m_waitTimer->start(kWaitInterval);
    }
}

void QAudioCaptureThread::waitTimer()
{
    qDebug() << "QAudioCaptureThread::waitTimer()-----------------------";
    {
        QMutexLocker lock(&m_lock);
        if (!m_recorders.isEmpty() || !m_waiting.isEmpty())
            return;
    }
    closeClient();
    m_waitTimer->stop();
    {
        QMutexLocker lock(&m_lock);
        m_capturing = false;
    }
    emit emitCaptureFinish();
}

QAudioConverter* QAudioCaptureThread::recorderOf(QObject* sender)
{
    QMutexLocker lock(&m_lock);
    for (QAudioConverter* recorder : qAsConst(m_recorders))
        if (recorder == sender)
            return recorder;
    return nullptr;
}

void QAudioCaptureThread::convertFinish(int)
{
    QAudioConverter* recorder = recorderOf(sender());
    if (!recorder)
        return;
    {
        QMutexLocker lock(&m_lock);
        m_recorders.removeOne(recorder);
    }
    {
        QMutexLocker lock(&m_refreshLock);
        for (int i = m_pendingRefreshes.size() - 1; i >= 0; --i)
            if (m_pendingRefreshes.at(i).recorder == recorder)
                m_pendingRefreshes.remove(i);
    }
    // Not while the socket queue is inside it.
    QMutexLocker dispatch(&m_dispatchLock);
    delete recorder;
    startWaitingSegments();
}

void QAudioCaptureThread::noteRefresh(QAudioConverter* recorder, bool audioData)
{
    QMutexLocker lock(&m_refreshLock);
    PendingRefresh* pending = nullptr;
    for (PendingRefresh& entry : m_pendingRefreshes)
        if (entry.recorder == recorder)
            pending = &entry;
    if (!pending) {
        m_pendingRefreshes.append(PendingRefresh{recorder, false, false});
        pending = &m_pendingRefreshes.last();
    }
    (audioData ? pending->audioData : pending->duration) = true;
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &QAudioCaptureThread::deliverRefreshes, Qt::QueuedConnection);
}

void QAudioCaptureThread::deliverRefreshes()
{
    QVector<PendingRefresh> pending;
    {
        QMutexLocker lock(&m_refreshLock);
        pending.swap(m_pendingRefreshes);
        // While blocks keep coming the next delivery waits for the timer; once they stop, the
        // next block is delivered at once.
        m_refreshQueued = !pending.isEmpty();
    }
    if (!pending.isEmpty())
        m_refreshTimer->start();
    for (const PendingRefresh& entry : qAsConst(pending)) {
        QAudioConverter* recorder = recorderOf(entry.recorder);
        QCaptureMediaChunk* record = recorder ? recorder->getMediaChunk() : nullptr;
        if (!record)
            continue;
        if (entry.audioData)
            emit emitRefreshAudioDataView(record);
        if (entry.duration)
            emit emitRefreshDurationView(record);
    }
}

void QAudioCaptureThread::onRecordTimeChange(qlonglong)
{
    if (QAudioConverter* recorder = recorderOf(sender()))
        if (QCaptureMediaChunk* record = recorder->getMediaChunk())
            emit emitRefreshDurationView(record);
}

void QAudioCaptureThread::onAudioDataChange(uint8_t* data, int)
{
    QAudioConverter* recorder = recorderOf(sender());
    QCaptureMediaChunk* record = recorder ? recorder->getMediaChunk() : nullptr;
    if (!record)
        return;
    emit emitRefreshAudioDataView(record);
    // Delivered: the block's copy is no longer needed.
    if (data)
        record->AudioDataObject()->freeCurrentDataInfo(data);
}

void QAudioCaptureThread::onAudioTagChange()
{
    if (QAudioConverter* recorder = recorderOf(sender()))
        if (QCaptureMediaChunk* record = recorder->getMediaChunk())
            emit emitRefreshAudioTagView(record);
}
