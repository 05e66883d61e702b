/*
 * Finds the sections of sound in a file on a thread of its own. startDetect stops any earlier run,
 * stores the parameters, clears the results and starts the thread. run opens a decrypting stream
 * into an audio-decoding player. scan reads frames and collects start/end pairs of sound runs, and
 * merge snaps and joins those pairs. The result is published under m_mutex before the final
 * progress and the finish signal. m_stop is polled by scan and merge, and a stopped run publishes
 * an empty list.
 */
#include "media/player/QMediaSilenceDetectionThread.h"

#include "media/analysis/QRNMediaInterface.h"
#include "media/codec/QCodecRef.h"
#include "platform/codec/Codrava.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcSilence, "sonavex.media.silence", QtInfoMsg)

constexpr qint64 kWarmUpEnd = 5000001;
constexpr double kSilenceThreshold = 0.001;

} // namespace

QMediaSilenceDetectionThread::QMediaSilenceDetectionThread(QObject* parent) : QThread(parent) {}

QMediaSilenceDetectionThread::~QMediaSilenceDetectionThread()
{
    // Stopping and waiting here keeps the thread from running on over members being destroyed.
    stopDetect();
}

void QMediaSilenceDetectionThread::getValidSection(QList<qint64>& sections) const
{
    QMutexLocker lock(&m_mutex);
    sections = m_sections;
}

bool QMediaSilenceDetectionThread::startDetect(QString path, qlonglong joinDistance, qlonglong minimumLength)
{
    // A run past its result still emits its end: it must be gone before the next starts, or
    // start() would find the thread running and do nothing.
    if (isRunning()) {
        m_stop = true;
        wait();
        m_inProgress = false;
    }
    // Set before start(), so getIsProgressing reports true as soon as this returns.
    m_inProgress = true;
    m_stop = false;
    m_path = path;
    m_joinDistance = joinDistance;
    m_minimumLength = minimumLength;
    {
        QMutexLocker lock(&m_mutex);
        // Cleared under the lock, so a reader between start and finish never sees the previous
        // file's sections.
        m_sections.clear();
    }
    start(QThread::InheritPriority);
    return true;
}

void QMediaSilenceDetectionThread::stopDetect()
{
    if (isRunning()) {
        m_stop = true;
        wait();
        m_inProgress = false;
    }
}

void QMediaSilenceDetectionThread::run()
{
    QList<qint64> sections;
    // The player and the stream are let go before the finish is reported.
    {
        QCodecStreamRef stream;
        QCodecPlayerRef player;
        // A missing or empty path leaves stream null, so no player is made. Sections stay empty,
        // and the finish is still emitted.
        if (!m_path.isEmpty() && QFileInfo::exists(m_path))
            stream = QCodecStreamRef::adopted(QRNMediaInterface::createDecryptStream(m_path, 0));
        if (stream) {
            player = QCodecPlayerRef::adopted(Player_Create(2));
            Player_SetDecodeMode(player, 1, 3);
            if (Player_OpenStream(player, stream, 0, 0, 0, 1) && Player_HasAudio(player)) {
                Player_SetSpeed(player, 0);
                const qint64 duration = Player_GetDuration(player);
                // A zero duration is skipped because scan divides by it for progress.
                if (duration != 0) {
                    PlayerMain_SetDenoise(player, 1, -50);
                    qint64 endTime = 0;
                    const QList<qint64> candidates = scan(player, duration, &endTime);
                    sections = merge(candidates, endTime);
                }
            }
        }
    }
    // A stop discards whatever a partial scan found.
    if (m_stop)
        sections.clear();
    {
        QMutexLocker lock(&m_mutex);
        m_sections = sections;
    }
    // Cleared before the signals, so their slots see the run as over.
    m_inProgress = false;
    emit emitProgress(100);
    emit emitFinish();
}

QList<qint64> QMediaSilenceDetectionThread::scan(void* handle, qint64 duration, qint64* endTime)
{
    auto player = static_cast<CodecPlayer>(handle);
    // Warm-up: the first seconds once through, then from the start again.
    while (CodecFrame frame = Player_ReadFrame(player)) {
        const bool past = MediaFrame_GetTime(frame) >= kWarmUpEnd;
        MediaFrame_Release(frame);
        if (past)
            break;
    }
    Player_Stop(player);

    QList<qint64> candidates;
    qint64 start = -1;
    qint64 t = 0;
    qint64 frameDuration = 0;
    bool previousSilent = false;
    bool first = true;
    int lastProgress = 0;
    CodecFrame frame = Player_ReadFrame(player);
    while (!m_stop) {
        bool silent = true;
        if (frame) {
            t = MediaFrame_GetTime(frame);
            frameDuration = MediaFrame_GetDuration(frame);
            silent = MediaFrame_IsSilent(frame, kSilenceThreshold) != 0;
            if (first) {
                previousSilent = !silent; // the first frame always counts as a change
                first = false;
            }
        } else {
            // After the last frame, one more pass runs with t moved on by that frame's duration
            // and counted as silent. This closes a sound run that reaches the end. For example, a
            // last frame at 9,960,000 lasting 40,000 closes at 10,000,000.
            t += frameDuration;
            frameDuration = 0;
        }
        // Progress is truncated and capped at 100. For example, t of 2,500,000 in 10,000,000 gives
        // 25. Only rises are emitted.
        const int progress = int(std::min(100.0f, std::trunc(float(t) * 100.0f / float(duration))));
        if (progress > lastProgress) {
            lastProgress = progress;
            emit emitProgress(progress);
        }
        // A change to sound opens a run at t. A change to silence closes an open run, and the run
        // is kept only when it lasts at least m_minimumLength.
        if (silent != previousSilent) {
            if (!silent) {
                start = t;
            } else if (start >= 0) {
                if (t - start >= m_minimumLength) {
                    candidates << start << t;
                    qCDebug(lcSilence) << "-------------------------------------------------->";
                }
                qCDebug(lcSilence) << "-=-=--------******************=-=-=-" << double(start) / duration
                                   << double(t) / duration << t - start;
            }
        }
        qCDebug(lcSilence) << "-=-=-=1111-=-=-" << (silent ? "true" : "false") << t;
        if (!frame)
            break;
        MediaFrame_Release(frame);
        frame = Player_ReadFrame(player);
        // Updated only after the next read, so each frame is compared with the one before it.
        previousSilent = silent;
    }
    // Reached with a frame still held only when the loop ended on m_stop.
    if (frame)
        MediaFrame_Release(frame);
    *endTime = t;
    return candidates;
}

QList<qint64> QMediaSilenceDetectionThread::merge(QList<qint64> candidates, qint64 endTime) const
{
    QList<qint64> sections;
    if (candidates.isEmpty())
        return sections;
    // Example with a join distance of 500,000: a first start of 300,000 becomes 0, and a last end
    // of 9,700,000 in 10,000,000 becomes 10,000,000.
    if (candidates.first() < m_joinDistance)
        candidates.first() = 0;
    if (endTime - candidates.last() < m_joinDistance)
        candidates.last() = endTime;
    qint64 currentStart = candidates.first();
    qint64 currentEnd = currentStart;
    // Example with a join distance of 1,000,000 and pairs (0, 2e6), (2.5e6, 4e6), (6e6, 7e6). The
    // 0.5e6 gap extends the section to 4e6. The 2e6 gap emits (0, 4e6) and starts at 6e6, and the
    // final step emits (6e6, 7e6).
    for (int i = 0; i + 1 < candidates.size() && !m_stop; i += 2) {
        const qint64 start = candidates[i];
        const qint64 end = candidates[i + 1];
        // Sections that share no sound are kept apart; the empty one before the first
        // pair never becomes a section.
        if (start - currentEnd >= m_joinDistance && currentStart < currentEnd) {
            sections << currentStart << currentEnd;
            currentStart = start;
        } else if (start - currentEnd >= m_joinDistance) {
            currentStart = start;
        }
        currentEnd = end;
    }
    // Emits the section still open, which may be cut short when m_stop ended the loop.
    if (currentStart < currentEnd)
        sections << currentStart << currentEnd;
    return sections;
}
