/*
 * Turns one block's audio into waveform points on the worker thread. startRefresh fetches the
 * block's settings and keeps a copy of their audio record; run opens a decode player for that copy
 * through openSource, maps each point's time through the speed sections to a source time, and
 * decodes there. Each point becomes a column value in m_columns or a low/high pair in m_data. The
 * player is kept across runs under m_copyMutex, and restartRefreh drops it only when the reverse
 * flag changes. HeldFrame, Values and LowHigh carry the decoded frame, its 16-bit samples and the
 * running range between these steps.
 */
#include "playback/refresh/QTLMediaAudioDataRefresh.h"

#include "media/analysis/QRNMediaInterface.h"
#include "playback/values/QAudioBackgroundInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Below this step every point is found by reading on from the previous one; from it on
// every point seeks.
const qint64 kCoarseStep = 40000;
// Seeks land this far before the wanted time so that the frames read next lead up to it.
const qint64 kSeekLead = 80000;
// A coarse point reads at most this many frames after its seek.
const int kCoarseReads = 11;
// A fine point reads at most this many frames forward looking for its samples.
const int kFineReads = 99;
// Values asked of one sample block; it is also the window a non-low/high point needs inside the
// held frame.
const int kMaxValues = 256;

// A decoded frame held from point to point, with the numbers the positioning reads.
class HeldFrame
{
public:
    // Gives the frame back when the run ends or returns early mid-loop.
    ~HeldFrame() { reset(); }
    // The old frame is released before the new one is held. With no new frame, time, rate and
    // samples keep the last frame's numbers.
    void reset(CodecFrame frame = nullptr)
    {
        if (m_frame)
            MediaFrame_Release(m_frame);
        m_frame = frame;
        if (frame) {
            time = MediaFrame_GetTime(frame);
            rate = MediaFrame_GetSampleRate(frame);
            samples = MediaFrame_GetSampleCount(frame);
        }
    }
    CodecFrame get() const { return m_frame; }

    qint64 time = 0;
    int rate = 0;
    int samples = 0;

private:
    CodecFrame m_frame = nullptr;
};

// The 16-bit values of a sample block, given back to its frame when done. The block's
// numbers are read once: every library call looks its handle up.
class Values
{
public:
    // A null block leaves count 0, and operator bool lets callers tell it apart from an empty one.
    Values(CodecFrame frame, CodecSampleBlock block) : m_frame(frame), m_block(block)
    {
        if (!block)
            return;
        m_count = SampleBlock_GetCount(block);
        m_rate = SampleBlock_GetRate(block);
        m_data = reinterpret_cast<const char*>(block) + SampleBlock_GetDataOffset(block);
    }
    ~Values()
    {
        if (m_block)
            MediaFrame_ReleaseSampleBlock(m_frame, m_block);
    }
    explicit operator bool() const { return m_block != nullptr; }
    int count() const { return m_count; }
    int rate() const { return m_rate; }
    // Copies the two bytes instead of casting, so the offset the library gives need not be aligned
    // for quint16.
    quint16 at(int i) const
    {
        quint16 v;
        std::memcpy(&v, m_data + 2 * i, 2);
        return v;
    }

private:
    CodecFrame m_frame;
    CodecSampleBlock m_block;
    int m_count = 0;
    int m_rate = 0;
    const char* m_data = nullptr;
};

// The root of the mean of up to kMaxValues values from `first`, scaled down; a mean of about
// 7281.8 gives a root near 85.33 and so a value near 1.0.
float outlineValue(CodecFrame frame, int first)
{
    Values v(frame, MediaFrame_GetSampleBlock(frame, 1, 1, 100, first, kMaxValues));
    const int n = v ? v.count() : 0;
    // A block without values is silence, not the 0/0 of an empty average.
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += float(v.at(i));
    return float(double(std::sqrt(sum / float(n))) / 85.33333333333333);
}

// The first PCM value over 131072, so 65536 gives 0.5.
float linesValue(CodecFrame frame)
{
    Values v(frame, MediaFrame_GetPcmBlock(frame, 0));
    if (!v || v.count() <= 0)
        return 0.0f;
    return float(v.at(0) / 131072.0);
}

// The lowest and highest mean of the two channels over the samples folded in so far.
class LowHigh
{
public:
    // Folds the first `n` samples of a block of two channels, one after the other.
    void fold(const Values& v, int n)
    {
        // The block holds channel 0's values and then channel 1's, so sample j of the second
        // channel sits at half + j. With 512 values, half is 256.
        const int half = v.count() / 2;
        for (int j = 0; j < n; ++j) {
            // Averages the two channels, for example 30000 and 40000 give 35000.
            const unsigned a = (unsigned(v.at(j)) + unsigned(v.at(half + j))) >> 1;
            // m_seen == 0 makes the first sample set both bounds, whatever the zero defaults.
            if (m_seen == 0 || a < m_lo)
                m_lo = a;
            if (m_seen == 0 || a > m_hi)
                m_hi = a;
            ++m_seen;
        }
    }
    QBaseAudioRefreshObject::audioDataRatio pair() const
    {
        // Maps a 16-bit value x to (x/65536 - 0.5) * 2 + 0.5, so 32768 gives 0.5 and 0 gives -0.5.
        auto scale = [](unsigned x) { return float((double(float(x) / 65536.0f) - 0.5) * 2 + 0.5); };
        return {scale(m_lo), scale(m_hi)};
    }

private:
    unsigned m_lo = 0, m_hi = 0;
    int m_seen = 0;
};

// The samples a point stands for: those up to the next point, at least one.
qint64 samplesPerPoint(int rate, qint64 step) { return std::max<qint64>(qint64(rate) * step / 1000000, 1); }

// One frame's samples from `first`, as many as it has up to a point's worth.
QBaseAudioRefreshObject::audioDataRatio lowHighValue(CodecFrame frame, int first, qint64 step)
{
    Values v(frame, MediaFrame_GetSampleBlock(frame, 0, 2, 100, first, kMaxValues));
    if (!v)
        return {0.0f, 0.0f};
    LowHigh range;
    // A single block, so a point wanting more samples than the block has is cut to what the block
    // holds.
    range.fold(v, int(std::min<qint64>(samplesPerPoint(v.rate(), step), v.count() / 2)));
    return range.pair();
}

// At fine steps every frame is decoded on the way from point to point anyway, so a point takes
// all of its samples, reading on past the end of the held frame into the next ones (which it
// then holds). A point that took only the rest of one frame drew a narrow column wherever it
// fell near a frame's end: dark gaps across a steady tone.
QBaseAudioRefreshObject::audioDataRatio spanLowHigh(CodecPlayer player, HeldFrame& held, int first, qint64 step)
{
    // Folds block after block until a point's worth of samples is taken. With 960 wanted and 256
    // values a block, that takes 256, 256, 256 and 192, moving to the next frame whenever the held
    // one runs out.
    LowHigh range;
    qint64 wanted = -1;
    int at = first;
    for (int reads = 0; held.get();) {
        {
            Values v(held.get(), MediaFrame_GetSampleBlock(held.get(), 0, 2, 100, at, kMaxValues));
            // Only a missing first block ends the point empty; later gaps keep what was folded.
            if (!v && wanted < 0)
                return {0.0f, 0.0f};
            if (wanted < 0)
                wanted = samplesPerPoint(v.rate(), step);
            const int n = v ? int(std::min<qint64>(wanted, v.count() / 2)) : 0;
            range.fold(v, n);
            wanted -= n;
            at += n;
            if (wanted <= 0)
                break;
            // The block gave samples and the frame has more past `at`, so the same frame is read
            // again before any new frame is decoded.
            if (n > 0 && at < held.samples)
                continue;
        }
        // The frame read here becomes the held frame, so the next point starts from it without
        // seeking.
        CodecFrame next = reads++ < kFineReads ? Player_ReadFrame(player) : nullptr;
        if (!next)
            break;
        held.reset(next);
        at = 0;
    }
    return range.pair();
}

} // namespace

QTLMediaAudioDataRefresh::QTLMediaAudioDataRefresh(QMediaBlockChunk* block, QObject* parent)
    : QBaseAudioRefreshObject(block, parent)
{
    connect(this, &QTLMediaAudioDataRefresh::emitCurrtPt, this, &QTLMediaAudioDataRefresh::setCurrtPt);
}

QTLMediaAudioDataRefresh::~QTLMediaAudioDataRefresh()
{
    // Stops the thread before the player it may be decoding with is released.
    stopRefresh();
    releaseDecodePlayer();
}

void QTLMediaAudioDataRefresh::setMediaDelegate(QTrackMediaDelegate* delegate) { m_mediaDelegate = delegate; }
QTrackMediaDelegate* QTLMediaAudioDataRefresh::mediaDelegate() const { return m_mediaDelegate; }

void QTLMediaAudioDataRefresh::releaseDecodePlayer()
{
    // openSource sets m_player under this same mutex, so release and open never interleave.
    QMutexLocker lock(&m_copyMutex);
    if (m_player)
        Object_Release(m_player);
    m_player = nullptr;
}

void QTLMediaAudioDataRefresh::storeCopy(const QAudioBackgroundInfo& record)
{
    QMutexLocker lock(&m_copyMutex);
    if (m_copy)
        *m_copy = record;
    else
        m_copy = std::make_unique<QAudioBackgroundInfo>(record);
}

// Settings are looked up on the block once and cached. The audio record is copied only on the
// first start, and a block without settings or without an audio record starts nothing.
void QTLMediaAudioDataRefresh::startRefresh(qint64 start, qint64 duration, int count, qint64 step)
{
    if (!m_block)
        return;
    if (!m_settings) {
        m_settings = static_cast<QBaseMediaSettings*>(m_block->getMediaSettingData());
        if (!m_settings)
            return;
    }
    if (!m_copy) {
        QAudioBackgroundInfo record;
        if (!m_settings->getAudioBgInfo(record, false))
            return;
        storeCopy(record);
    }
    QBaseAudioRefreshObject::startRefresh(start, duration, count, step);
}

void QTLMediaAudioDataRefresh::restartRefreh()
{
    if (!m_block || !m_copy || !m_settings)
        return;
    QAudioBackgroundInfo record;
    if (!m_settings->getAudioBgInfo(record, false))
        return;
    // openSource chooses the reversed file by this flag, so a changed flag needs a new player;
    // other changes keep it.
    if (record.bReverse != m_copy->bReverse) {
        stopRefresh();
        releaseDecodePlayer();
    }
    storeCopy(record);
    QBaseAudioRefreshObject::restartRefreh();
}

float* QTLMediaAudioDataRefresh::getAudioData(int& count)
{
    // Low/high points exist only as pairs in m_data; count is then left untouched.
    if (m_policy == WaveLowHigh)
        return nullptr;
    // m_progress is the last point index emitted through emitCurrtPt, which the constructor
    // connects to setCurrtPt.
    count = m_progress;
    return m_columns;
}

void QTLMediaAudioDataRefresh::getAudioData(QVector<audioDataRatio>& data)
{
    QMutexLocker lock(&m_dataMutex);
    data = m_data;
}

void QTLMediaAudioDataRefresh::setCurrtPt(int point) { m_progress = point; }

CodecPlayer QTLMediaAudioDataRefresh::openSource()
{
    QMutexLocker lock(&m_copyMutex);
    if (!m_copy)
        return nullptr;
    // An open player is reused, so a run after a restart keeps its place in the same source.
    if (m_player)
        return m_player;
    // A copy that names a source object gives nothing to decode here.
    if (m_copy->sourceObject)
        return nullptr;
    if (m_copy->sourceStream) {
        m_player = Player_Create(2);
        Player_SetDecodeMode(m_player, 1, 3);
        Player_OpenStream(m_player, m_copy->sourceStream.get(), 0, 0, 0, 1);
        return m_player;
    }
    QString path = m_copy->filePath;
    // The reversed file is used only when the flag is set and that file exists; otherwise the
    // forward file is read even for a reversed record.
    const bool reversed = m_copy->bReverse && !m_copy->reverseFilePath.isEmpty() && QFile::exists(m_copy->reverseFilePath);
    if (reversed)
        path = m_copy->reverseFilePath;
    if (path.isEmpty())
        return nullptr;
    m_player = Player_Create(2);
    Player_SetDecodeMode(m_player, 1, 3);
    CodecStream stream = QRNMediaInterface::createDecryptStream(path, 0);
    if (!stream)
        return nullptr;
    Player_OpenStream(m_player, stream, 0, 0, 0, 1);
    // The stream is released once handed to the player.
    Stream_Release(stream);
    if (reversed)
        Player_SelectProgram(m_player, 1);
    return m_player;
}

void QTLMediaAudioDataRefresh::appendPoint(int index, float first, float second, AudioWavePolicy policy)
{
    // Column values are written without the lock; only the pair list shared with getAudioData is
    // guarded.
    if (policy != WaveLowHigh)
        m_columns[index] = std::fabs(first);
    QMutexLocker lock(&m_dataMutex);
    m_data.append({first, second});
}

void QTLMediaAudioDataRefresh::run()
{
    const int count = int(m_width);
    if (count <= 0 || !m_columns)
        return;
    CodecPlayer player = openSource();
    if (!player)
        return;
    Player_SetSpeed(player, 0);

    const qint64 start = m_start;
    const qint64 step = m_timePerPixel;
    const AudioWavePolicy policy = m_policy;
    // A low/high point needs only 2 values inside the frame to count as fitting; other policies
    // need a full block of kMaxValues.
    const int window = policy == WaveLowHigh ? 2 : kMaxValues;
    // The sections are copied so the run reads one fixed list.
    const QList<QTLSpeedRateInfo> sections = m_speedSections;

    HeldFrame held;
    // The speed section found last: its start on the block, its start in the source, its
    // lengths.
    qint64 sectionStart = 0, sectionSource = 0, sectionLength = 0, sectionSourceLength = 0;

    for (int i = 0; i < count; ++i) {
        if (m_stop)
            return;
        const qint64 t = start + step * qint64(i);
        qint64 s = t;
        bool frozen = false;
        // With fewer than two sections the source time is the timeline time.
        if (sections.size() >= 2) {
            // The cached section is searched again only when t leaves it. If no section holds t,
            // the last one found stays.
            if (t < sectionStart || t >= sectionStart + sectionLength) {
                qint64 g = 0, o = 0;
                for (const QTLSpeedRateInfo& section : sections) {
                    if (t >= g && t < g + section.playDuration) {
                        sectionStart = g;
                        sectionSource = o;
                        sectionLength = section.playDuration;
                        sectionSourceLength = section.sourceDuration;
                        break;
                    }
                    g += section.playDuration;
                    o += section.sourceDuration;
                }
            }
            // Maps t linearly into the section's source span. A section playing 1000 over 2000
            // source, met at t = 500, gives s = 0 + 500 * 2000 / 1000 = 1000. A negative source
            // length maps one to one, and zero freezes on the held frame.
            if (sectionSourceLength > 0)
                s = sectionSource + (t - sectionStart) * sectionSourceLength / sectionLength;
            else if (sectionSourceLength < 0)
                s = sectionSource + (t - sectionStart);
            else
                frozen = true;
        }

        int first = 0;
        if (!frozen) {
            // Coarse points seek every time and stop at the first frame past s, so `first` stays 0
            // and the point samples that frame's start.
            if (step >= kCoarseStep) {
                Player_Seek(player, std::max<qint64>(s - kSeekLead, 0));
                held.reset();
                for (int reads = 0; reads < kCoarseReads; ++reads) {
                    CodecFrame frame = Player_ReadFrame(player);
                    if (!frame)
                        break;
                    held.reset(frame);
                    if (held.time > s)
                        break;
                }
            } else {
                // Fine points seek only for the first point and then read on from the held frame.
                if (i == 0) {
                    Player_Seek(player, std::max<qint64>(s - kSeekLead, 0));
                    held.reset(Player_ReadFrame(player));
                }
                bool fits = false;
                for (int reads = 0; held.get(); ++reads) {
                    // The sample offset of s inside the held frame: at 48000 Hz, s 10000 after the
                    // frame time gives 480.
                    const qint64 off = qint64(held.rate) * (s - held.time) / 1000000;
                    if (off + window < held.samples) {
                        first = int(std::max<qint64>(off, 0));
                        fits = true;
                        break;
                    }
                    CodecFrame next = reads < kFineReads ? Player_ReadFrame(player) : nullptr;
                    if (!next)
                        break;
                    held.reset(next);
                }
                // When no frame within reach holds the window, the point takes the held frame's
                // last kMaxValues samples.
                if (!fits && held.get())
                    first = std::max(held.samples - kMaxValues, 0);
            }
        }

        CodecFrame frame = held.get();
        if (policy == WaveLowHigh) {
            // With no frame, a low/high point draws the 0.5 midline. Fine, unfrozen points read on
            // across frames; coarse and frozen ones use one block.
            const audioDataRatio pair = !frame                            ? audioDataRatio{0.5f, 0.5f}
                                        : step < kCoarseStep && !frozen ? spanLowHigh(player, held, first, step)
                                                                        : lowHighValue(frame, first, step);
            appendPoint(i, pair.first, pair.second, policy);
        } else {
            const float value = !frame ? 0.0f : policy == WaveOutline ? outlineValue(frame, first) : linesValue(frame);
            appendPoint(i, value, 0.0f, policy);
        }
        emit emitCurrtPt(i);
    }
    // Released here so the frame does not outlive the run that decoded it.
    held.reset();
    emit emitAudioDataFinish(m_block);
}
