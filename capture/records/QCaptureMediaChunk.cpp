/*
 * Implements the recording record: plain accessors, its two clip lists, a waveform store and
 * editable tags made on first use, and the two sums export relies on, how long the kept clips last
 * and whether the file must be converted. Both clip lists are allocated in the constructor and
 * freed with their clips in the destructor. State, duration, silence and incomplete flags are
 * atomics, so one thread can write them while another reads. The waveform store is made and
 * dropped under its own lock.
 */
#include "capture/records/QCaptureMediaChunk.h"

#include "capture/records/QXBBaseMediaEditInfo.h"
#include "capture/waveform/QAudioDataPainter.h"

namespace {

// Deletes each clip, then the list itself.
void freeClips(QList<QXBBaseMediaEditInfo*>* list)
{
    qDeleteAll(*list);
    delete list;
}

} // namespace

// Both lists exist from construction on, and the accessors hand out these same pointers for the
// record's whole life.
QCaptureMediaChunk::QCaptureMediaChunk()
    : m_mediaInfoList(new QList<QXBBaseMediaEditInfo*>)
    , m_tempMediaInfoList(new QList<QXBBaseMediaEditInfo*>)
{
}

// Pointers taken from mediaInfoList or tempMediaInfoList, and the clips in them, are invalid after
// this.
QCaptureMediaChunk::~QCaptureMediaChunk()
{
    freeClips(m_mediaInfoList);
    freeClips(m_tempMediaInfoList);
}

// The row's own title field: the media setting's source information describes the file.
void QCaptureMediaChunk::SetTitle(std::string title)
{
    IBaseChunk::SetTitle(std::move(title));
}

std::string QCaptureMediaChunk::GetTitle()
{
    return IBaseChunk::GetTitle();
}

QCaptureMediaChunk::CaptureState QCaptureMediaChunk::state() const
{
    // The state is stored as an int in an atomic and cast back to the enum here.
    return CaptureState(m_state.load());
}

void QCaptureMediaChunk::setState(CaptureState state)
{
    m_state = state;
}

qint64 QCaptureMediaChunk::duration() const
{
    return m_duration;
}

void QCaptureMediaChunk::setDuration(qint64 duration)
{
    m_duration = duration;
}

qint64 QCaptureMediaChunk::createTime() const
{
    return m_createTime;
}

void QCaptureMediaChunk::setCreateTime(qint64 time)
{
    m_createTime = time;
}

QAppItem QCaptureMediaChunk::appInfo() const
{
    return m_appInfo;
}

void QCaptureMediaChunk::setAppInfo(const QAppItem& app)
{
    m_appInfo = app;
}

bool QCaptureMediaChunk::addAudioData(ACAudioDataInfo info)
{
    const bool silent = AudioDataObject()->addAudioData(info);
    // The flag only moves from true to false; nothing in this record sets it back.
    if (!silent)
        m_silence = false;
    return silent;
}

QAudioDataPainter* QCaptureMediaChunk::AudioDataObject()
{
    QMutexLocker lock(&m_audioDataLock);
    // Checked and made under the lock, so two threads asking at once get the same store.
    if (!m_audioData)
        m_audioData = std::make_unique<QAudioDataPainter>();
    return m_audioData.get();
}

void QCaptureMediaChunk::ReleaseAudioDataObject()
{
    QMutexLocker lock(&m_audioDataLock);
    m_audioData.reset();
}

bool QCaptureMediaChunk::isSilence() const
{
    return m_silence;
}

bool QCaptureMediaChunk::isIncomplete() const
{
    return m_incomplete;
}

void QCaptureMediaChunk::setIncomplete(bool incomplete)
{
    m_incomplete = incomplete;
}

QXBAudioTagInfo* QCaptureMediaChunk::tagInfo()
{
    // Made with no lock, unlike the waveform store; setAudioTagInfo goes through here, so it also
    // works on a record that has no tags yet.
    if (!m_tagInfo)
        m_tagInfo = std::make_unique<QXBAudioTagInfo>();
    return m_tagInfo.get();
}

void QCaptureMediaChunk::setAudioTagInfo(const QXBAudioTagInfo& tags)
{
    *tagInfo() = tags;
}

QXBAudioTagInfo QCaptureMediaChunk::sourceAudioTag() const
{
    return m_sourceAudioTag;
}

void QCaptureMediaChunk::setSourceAudioTag(const QXBAudioTagInfo& tags)
{
    m_sourceAudioTag = tags;
}

QUndoStack* QCaptureMediaChunk::undoStack() const
{
    return m_undoStack;
}

void QCaptureMediaChunk::setUndoStack(QUndoStack* stack)
{
    m_undoStack = stack;
}

int QCaptureMediaChunk::clips() const
{
    return m_mediaInfoList ? m_mediaInfoList->size() : 0;
}

qint64 QCaptureMediaChunk::keptDuration() const
{
    // A negative duration counts as zero, so neither the whole nor any clip can come out negative.
    const qint64 whole = qMax<qint64>(0, duration());
    if (!m_mediaInfoList || m_mediaInfoList->isEmpty())
        return whole;
    qint64 kept = 0;
    for (const QXBBaseMediaEditInfo* clip : qAsConst(*m_mediaInfoList)) {
        if (!clip)
            continue;
        // A clip reaching past the end keeps only the sound that exists.
        const quint64 start = qMin<quint64>(clip->startTime(), quint64(whole));
        kept += qint64(qMin<quint64>(clip->duration(), quint64(whole) - start));
    }
    return kept;
}

QList<QXBBaseMediaEditInfo*>* QCaptureMediaChunk::mediaInfoList()
{
    return m_mediaInfoList;
}

QList<QXBBaseMediaEditInfo*>* QCaptureMediaChunk::tempMediaInfoList()
{
    return m_tempMediaInfoList;
}

QString QCaptureMediaChunk::outPath() const
{
    return m_outPath;
}

void QCaptureMediaChunk::setOutPath(const QString& path)
{
    m_outPath = path;
}

QXBFormatInfo QCaptureMediaChunk::captureFormatInfo() const
{
    return m_captureFormat;
}

void QCaptureMediaChunk::setCaptureFormatInfo(const QXBFormatInfo& format)
{
    m_captureFormat = format;
}

bool QCaptureMediaChunk::mediaHaveChange(const QXBFormatInfo& output)
{
    const int count = clips();
    if (count > 1)
        return true;
    if (count == 1) {
        const QXBBaseMediaEditInfo* clip = m_mediaInfoList->first();
        // A single clip running from 0 for exactly the recording's duration counts as no trim at
        // all.
        if (!clip || qint64(clip->duration()) != duration() || clip->startTime() != 0)
            return true;
    }
    // With no trim, only a different output format forces conversion; the same format lets export
    // copy.
    return output != m_captureFormat;
}
