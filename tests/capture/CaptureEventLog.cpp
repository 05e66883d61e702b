/*
 * Implements the capture-client callbacks by appending one text line per event to m_lines. Per
 * segment id it tracks the byte count, an MD5 hash of the samples, optional sample copies, and
 * whether frame values follow sample positions. Every public method locks m_mutex, so callbacks on
 * a client thread and reads from the test thread do not interleave. CCNewSegment sets a segment's
 * frame size, CCRecvFrameData feeds it and CCEndSegment finishes its digest. The getters return
 * copies of the state at the moment of the call.
 */
#include "CaptureEventLog.h"

#include "capture/channel/CMCaptureAudioFormat.h"
#include "capture/channel/CMCaptureFrameData.h"
#include "capture/channel/CMCaptureProcessInfo.h"

namespace {

// Bytes per sample by format number. An unknown format gives 0, which makes the segment's frame
// size 0 and keeps its expected value from ever advancing.
int bytesPerSample(int format)
{
    switch (format) {
    case 0: return 1;
    case 1: return 2;
    case 2: case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

} // namespace

CaptureEventLog::~CaptureEventLog() = default;

// Callers already hold m_mutex.
void CaptureEventLog::add(const QString &line)
{
    m_lines.append(line);
}

void CaptureEventLog::CCNewSegment(int64_t segmentId, const CMCaptureProcessInfo *process,
                                   const CMCaptureVideoFormat *video, const CMCaptureAudioFormat *audio)
{
    QMutexLocker locker(&m_mutex);
    add(QStringLiteral("new %1 %2 pid=%3 fmt=%4 rate=%5 ch=%6 layout=%7%8")
            .arg(segmentId)
            .arg(QString::fromUtf8(process->bundleIdentifier))
            .arg(process->processId)
            .arg(audio->sampleFormat)
            .arg(audio->sampleRate)
            .arg(audio->channels)
            .arg(audio->channelLayout)
            .arg(video ? QStringLiteral(" video") : QString()));
    Segment segment;
    // For format 1 with 2 channels a frame takes 2 * 2 = 4 bytes. Inserting under an id that is
    // already present replaces that segment, its counts and hash included.
    segment.frameBytes = bytesPerSample(audio->sampleFormat) * audio->channels;
    m_segments.insert(segmentId, segment);
}

void CaptureEventLog::CCEndSegment(int64_t segmentId)
{
    QMutexLocker locker(&m_mutex);
    add(QStringLiteral("end %1").arg(segmentId));
    auto found = m_segments.find(segmentId);
    if (found != m_segments.end())
        found->digest = found->hash->result().toHex();
}

void CaptureEventLog::CCRecvFrameData(int64_t segmentId, const CMCaptureFrameData *frame)
{
    QMutexLocker locker(&m_mutex);
    if (m_logFrames)
        add(QStringLiteral("frame %1 value=%2 kind=%3 bytes=%4").arg(segmentId).arg(frame->value)
                .arg(frame->frameType).arg(frame->byteCount));
    // operator[] creates a segment for an id that never had CCNewSegment; such a segment has frame
    // size 0.
    Segment &segment = m_segments[segmentId];
    segment.hash->addData(reinterpret_cast<const char *>(frame->samples), frame->byteCount);
    segment.bytes += frame->byteCount;
    if (m_keepSamples)
        segment.samples.append(reinterpret_cast<const char *>(frame->samples), frame->byteCount);
    // Worked example: at 4 bytes per frame, a first frame with value 0 and 1920 bytes moves the
    // expected value to 480, so the next frame must carry 480. Once continuity is lost for a
    // segment it is never restored.
    if (frame->value != segment.expectedValue)
        segment.continuous = false;
    if (segment.frameBytes > 0)
        segment.expectedValue += frame->byteCount / segment.frameBytes;
}

void CaptureEventLog::CCStateChanged(int64_t segmentId, bool playing)
{
    QMutexLocker locker(&m_mutex);
    add(QStringLiteral("state %1 %2").arg(segmentId).arg(playing ? "playing" : "paused"));
}

void CaptureEventLog::CCDisconnected()
{
    QMutexLocker locker(&m_mutex);
    add(QStringLiteral("disconnected"));
}

void CaptureEventLog::setLogFrames(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_logFrames = on;
}

void CaptureEventLog::setKeepSamples(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_keepSamples = on;
}

QByteArray CaptureEventLog::samples(qint64 segmentId) const
{
    QMutexLocker locker(&m_mutex);
    // value() returns a default Segment for an unknown id. Unknown ids therefore give empty
    // samples, 0 bytes, an empty digest and continuous true.
    return m_segments.value(segmentId).samples;
}

QStringList CaptureEventLog::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

int CaptureEventLog::count(const QString &line) const
{
    QMutexLocker locker(&m_mutex);
    return m_lines.count(line);
}

qint64 CaptureEventLog::bytes(qint64 segmentId) const
{
    QMutexLocker locker(&m_mutex);
    return m_segments.value(segmentId).bytes;
}

QByteArray CaptureEventLog::md5(qint64 segmentId) const
{
    QMutexLocker locker(&m_mutex);
    return m_segments.value(segmentId).digest;
}

bool CaptureEventLog::valuesContinuous(qint64 segmentId) const
{
    QMutexLocker locker(&m_mutex);
    return m_segments.value(segmentId).continuous;
}

void CaptureEventLog::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
    // The logFrames and keepSamples switches keep their settings across a clear.
    m_segments.clear();
}
