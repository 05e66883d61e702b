/*
 * Records one capture segment's sound into a file while an optional recognizer looks for its tags.
 * startRecord checks the peer's format, builds the output parameters, the encoder and its track,
 * opens the file at the record's location and publishes the record under m_lock. The socket queue
 * then feeds each block to writeFrameData, which times it from the bytes before it, pushes it to
 * the encoder and the recognizer, and hands a waveform copy and the duration to the record.
 * stopRecord starts the thread once; run ends both tracks, waits for the encoder and the
 * recognizer, then reads the written file back and marks the record Captured. A quit sets one
 * shared deadline through finishBeforeQuit, after which every wait gives up and a recorder that
 * still does not end is abandoned.
 */
#include "capture/engine/QAudioConverter.h"

#include "capture/channel/CMCaptureFrameData.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "foundation/log/MMLog.h"
#include "media/analysis/QFormatAnalysisManager.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QImage>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kRawAudioFrames = 0x4D524641; // 'AFRM'
constexpr int kAudioTrack = 2;
// Every feature bit but 0x40 and 0x80.
constexpr int kCaptureFeatures = -193;
// The longest sleep between two checks in pollUntil, and the whole step while no quit deadline is
// set.
constexpr unsigned long kPollMilliseconds = 100;
// Past the stop grace, a moment for finishing to end before a quit goes on without it.
constexpr int kStopSettle = 1000;

// Milliseconds that finishing may still run once a quit has set its deadline; atomic because
// setters and recorders may be on different threads.
std::atomic<int> quitLimit{30000};
// How long a finishing wait runs before it logs, once, that it is still waiting.
std::atomic<int> waitNotice{30000};

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Replaceable through setClock so that deadlines and notices can be driven by another source of
// time.
std::atomic<qint64 (*)()> finishingClock{&steadyMilliseconds};

// Every finishing time goes through here, so a replaced clock moves deadlines and notices
// together.
qint64 monotonicMilliseconds()
{
    return finishingClock.load()();
}

double seconds(qint64 microseconds)
{
    // For example, 1500000 µs gives 1.5 s in the logs.
    return double(microseconds) / 1000000;
}

struct TagField
{
    const char* key;
    QString QXBAudioTagInfo::*field;
};

// Walked by recognizerTagInfo: each recognizer key fills the tag field beside it.
const TagField kTagFields[] = {
    {"title", &QXBAudioTagInfo::m_title},
    {"artist", &QXBAudioTagInfo::m_artist},
    {"album", &QXBAudioTagInfo::m_album},
    {"album_artist", &QXBAudioTagInfo::m_albumArtist},
    {"comment", &QXBAudioTagInfo::m_comment},
    {"composer", &QXBAudioTagInfo::m_composer},
    {"copyright", &QXBAudioTagInfo::m_copyright},
    {"date", &QXBAudioTagInfo::m_date},
    {"disc", &QXBAudioTagInfo::m_disc},
    {"genre", &QXBAudioTagInfo::m_genre},
    {"grouping", &QXBAudioTagInfo::m_grouping},
    {"track", &QXBAudioTagInfo::m_track},
    {"year", &QXBAudioTagInfo::m_year},
};

} // namespace

QAudioConverter::QAudioConverter(qint64 segmentId, QObject* parent)
    : QThread(parent)
    , m_segmentId(segmentId)
{
}

QAudioConverter::~QAudioConverter()
{
    // Only a quit destroys a recorder that is still finishing.
    finishBeforeQuit();
    // The deadline set just above bounds run's waits, so this wait ends too; then releaseAll frees
    // what a failed or unstarted recording left.
    wait();
    releaseAll();
}

void QAudioConverter::finishBeforeQuit()
{
    qint64 none = std::numeric_limits<qint64>::max();
    // Sets the deadline only while none is set, so the first caller wins: with quitLimit 30000 and
    // a clock at 1000, the deadline becomes 31000 and later calls keep it.
    m_quitDeadline.compare_exchange_strong(none, monotonicMilliseconds() + quitLimit);
}

void QAudioConverter::finishForQuit(const QList<QAudioConverter*>& recorders)
{
    // One bound for all: every recorder's time starts now, not once the one before it is done.
    // One whose segment began after the others were stopped is stopped here: deleted unstopped,
    // it would stop its encoder on this thread without a bound.
    for (QAudioConverter* recorder : recorders) {
        recorder->finishBeforeQuit();
        recorder->stopRecord();
    }
    // Covers both of pollUntil's waits in run: the first ends at the quit deadline, the
    // interrupt's wait adds StopGrace, and kStopSettle leaves room for the stop and the rest of
    // run.
    const QDeadlineTimer end(qint64(quitLimit) + StopGrace + kStopSettle);
    for (QAudioConverter* recorder : recorders) {
        // QThread::wait is true for a thread that finished or never started, so the destructor's
        // own wait then returns at once.
        if (recorder->wait(end))
            delete recorder;
        else
            recorder->abandon();
    }
}

// Leaves a recorder whose thread is still running: the record is marked incomplete and detached,
// so run neither analyzes nor reports it, and the object deletes itself once its thread ends.
void QAudioConverter::abandon()
{
    m_abandoned = true;
    {
        QMutexLocker lock(&m_lock);
        if (m_record) {
            MMLog("[UI] Quit without the end of finishing %s: its encoder does not stop",
                  m_record->getLocation().c_str());
            m_record->setIncomplete(true);
            m_record = nullptr;
        }
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // A thread that finished before the connection was made never emits finished again, so it is
    // deleted from here.
    if (isFinished())
        deleteLater();
}

// Each handle is nulled once released, so calling this after run or a failed start releases
// nothing twice.
void QAudioConverter::releaseAll()
{
    if (m_recognizer) {
        Recognizer_Stop(m_recognizer);
        Recognizer_Reset(m_recognizer);
        Recognizer_Release(m_recognizer);
        m_recognizer = nullptr;
    }
    if (m_converter) {
        Converter_Stop(m_converter);
        Converter_Close(m_converter);
        Converter_Release(m_converter);
        m_converter = nullptr;
    }
    if (m_params) {
        Param_Release(m_params);
        m_params = nullptr;
    }
    m_audioTrack.clear();
    m_recognizerTrack.clear();
}

// Bits per sample for the capture's sample format codes; a code outside 0 to 4 counts as 16.
int QAudioConverter::getBitDepth(int sampleFormat)
{
    switch (sampleFormat) {
    case 0:
        return 8;
    case 1:
        return 16;
    case 2:
    case 3:
        return 32;
    case 4:
        return 64;
    default:
        return 16;
    }
}

void QAudioConverter::setQuitTimeLimit(int milliseconds)
{
    quitLimit = milliseconds;
}

int QAudioConverter::quitTimeLimit()
{
    return quitLimit;
}

void QAudioConverter::setWaitNoticeTime(int milliseconds)
{
    waitNotice = milliseconds;
}

int QAudioConverter::waitNoticeTime()
{
    return waitNotice;
}

void QAudioConverter::setClock(qint64 (*milliseconds)())
{
    // A null clock restores the steady clock rather than leaving none.
    finishingClock = milliseconds ? milliseconds : &steadyMilliseconds;
}

qint64 QAudioConverter::segmentID() const
{
    return m_segmentId;
}

bool QAudioConverter::isStopped() const
{
    return m_stopped;
}

QCaptureMediaChunk* QAudioConverter::getMediaChunk()
{
    QMutexLocker lock(&m_lock);
    return m_record;
}

// Called once for the encoder and once for the recognizer, so each gets its own track with the
// same format.
CodecTrack QAudioConverter::makeTrack() const
{
    CodecTrack track = Track_Create(kAudioTrack);
    if (!track)
        return nullptr;
    Track_SetCodecTag(track, kRawAudioFrames);
    Track_SetSampleRate(track, m_format.sampleRate);
    Track_SetChannels(track, m_format.channels);
    Track_SetFormat(track, m_format.sampleFormat);
    Track_SetBitsPerSample(track, m_bitsPerSample);
    // A layout of 0 is not passed on, leaving the track's own default.
    if (m_format.channelLayout != 0)
        Track_SetChannelLayout(track, m_format.channelLayout);
    return track;
}

CodecFrame QAudioConverter::makeFrame() const
{
    CodecFrame frame = MediaFrame_Create();
    if (!frame)
        return nullptr;
    MediaFrame_SetSampleFormat(frame, m_format.sampleFormat);
    MediaFrame_SetSampleRate(frame, m_format.sampleRate);
    MediaFrame_SetChannels(frame, m_format.channels);
    if (m_format.channelLayout != 0)
        MediaFrame_SetChannelLayout(frame, m_format.channelLayout);
    return frame;
}

// An empty frame with no samples ends the track, which lets the encoder or recognizer finish.
void QAudioConverter::pushEndFrame(CodecTrack track) const
{
    CodecFrame frame = makeFrame();
    if (!frame)
        return;
    MediaFrame_SetSamples(frame, nullptr, 0);
    Track_PushFrame(track, frame);
    MediaFrame_Release(frame);
}

bool QAudioConverter::startRecord(QCaptureMediaChunk* record, const CMCaptureAudioFormat* format)
{
    // A recorder starts once: a failed start keeps what it made for the destructor.
    if (!record || !format || m_started)
        return false;
    m_started = true;
    // The peer's format is not trusted: every block's time and size divides by it.
    if (format->sampleRate < 1 || format->sampleRate > MaxSampleRate || format->channels < 1
        || format->channels > MaxChannels || format->sampleFormat < 0) {
        MMLog("[UI] Segment format refused: rate %d, channels %d, format %d", format->sampleRate, format->channels,
              format->sampleFormat);
        return false;
    }
    // Kept after the checks above, so every later division by rate, channels or bit depth has a
    // nonzero divisor.
    m_format = *format;
    const QXBFormatInfo output = record->getOutputVideoFormat();

    m_params = Param_Create();
    getConvertConfig(m_params, output);
    m_converter = Converter_Create(kCaptureFeatures);
    m_bitsPerSample = getBitDepth(m_format.sampleFormat);
    m_audioTrack = QCodecTrackRef::adopted(makeTrack());
    if (!m_converter || !m_audioTrack)
        return false;

    // The file is written at the record's location, in the container that the output format's name
    // maps to; no container name is passed as null.
    const QByteArray target = QByteArray::fromStdString(record->getLocation());
    const QByteArray container = QFormatAnalysisManager().getFileFormatForName(output.m_formatName).toUtf8();
    if (Converter_OpenTracks(m_converter, nullptr, m_audioTrack, nullptr, target.constData(),
                             container.isEmpty() ? nullptr : container.constData(), m_params)
        != 1) {
        Converter_Stop(m_converter);
        Converter_Close(m_converter);
        Converter_Release(m_converter);
        m_converter = nullptr;
        return false;
    }
    // On a failed start m_recording stays false, so writeFrameData drops every block and
    // stopRecord starts no thread; releaseAll frees the open encoder.
    if (Converter_Start(m_converter) != 1)
        return false;
    m_recording = true;

    // The recognizer is optional: if it cannot be made, opened or started, m_recognizing stays
    // false and only recording goes on.
    m_recognizerTrack = QCodecTrackRef::adopted(makeTrack());
    m_recognizer = Recognizer_Create(-1);
    if (m_recognizer && m_recognizerTrack && Recognizer_OpenTrack(m_recognizer, 0, m_recognizerTrack, 0) == 1)
        m_recognizing = Recognizer_Start(m_recognizer) == 1;

    {
        // The record is published only once the encoder is running, so getMediaChunk returns null
        // before that.
        QMutexLocker lock(&m_lock);
        m_record = record;
        m_record->setState(QCaptureMediaChunk::Capturing);
    }
    emit emitConvertStateChanged(record);
    return true;
}

// Zero channels, rate or bitrate keep the encoder's defaults; a bit depth of 16, 24 or 32 picks
// sample format 1, 2 or 3, and any other leaves it unset.
void QAudioConverter::getConvertConfig(CodecOutputParams param, const QXBFormatInfo& format)
{
    QFormatAnalysisManager vocabulary;
    Param_SetVideoCodec(param, vocabulary.getCodecIDForEncodeKey(format.m_videoEncoder));
    Param_SetAudioCodec(param, vocabulary.getCodecIDForEncodeKey(format.m_audioEncoder));
    if (format.m_channels != 0)
        Param_SetChannels(param, int(format.m_channels));
    if (format.m_sampleRate != 0)
        Param_SetSampleRate(param, int(format.m_sampleRate));
    if (format.m_audioBitrate != 0)
        Param_SetAudioBitrate(param, int(format.m_audioBitrate));
    Param_SetAudioQuality(param, int(format.m_quality));
    switch (format.m_bitDepth) {
    case 16:
        Param_SetSampleFormat(param, 1);
        break;
    case 24:
        Param_SetSampleFormat(param, 2);
        break;
    case 32:
        Param_SetSampleFormat(param, 3);
        break;
    default:
        break;
    }
}

void QAudioConverter::markIncomplete()
{
    QMutexLocker lock(&m_lock);
    if (m_record)
        m_record->setIncomplete(true);
}

std::string QAudioConverter::recordLocation()
{
    QMutexLocker lock(&m_lock);
    return m_record ? m_record->getLocation() : std::string();
}

std::pair<qint64, qint64> QAudioConverter::writtenOfDelivered() const
{
    // Written is the encoder's position, delivered the record's duration set by writeFrameData;
    // without a record both are the written position. Callers hold m_lock.
    const qint64 written = Converter_GetPosition(m_converter);
    return {written, m_record ? m_record->duration() : written};
}

// Called with m_lock held. For example, with 58.2 s written and 60 s delivered, it logs 1.800 s
// dropped and marks the record incomplete.
void QAudioConverter::noteDroppedSound()
{
    if (!m_record)
        return;
    // The file ends where the encoder was stopped; the rest of what was delivered is lost.
    const auto [written, delivered] = writtenOfDelivered();
    MMLog("[UI] Quit before the encoder finished %s: its last %.3f s of sound (%.3f s to %.3f s) are dropped",
          m_record->getLocation().c_str(), seconds(qMax<qint64>(0, delivered - written)), seconds(written),
          seconds(delivered));
    m_record->setIncomplete(true);
}

void QAudioConverter::writeFrameData(const CMCaptureFrameData* data)
{
    if (!data || !data->samples || data->byteCount < 1)
        return;
    // Shared with run's clearing of m_recording, so a block in progress ends before the end frame
    // and later blocks return here.
    QMutexLocker frameLock(&m_frameLock);
    if (!m_recording || m_stopped || m_bitsPerSample == 0)
        return;
    // For example, 2 channels at 16 bits give 4 bytes per frame; 4410 bytes give 1102 samples,
    // while all 4410 bytes still count towards the next block's time.
    const qint64 bytesPerFrame = qint64(m_format.channels) * m_bitsPerSample / 8;
    const qint64 sampleCount = data->byteCount / bytesPerFrame;
    if (sampleCount < 1)
        return; // a frame without samples would end the encoder's track

    // Block time from the bytes before it, split so that hours of sound never overflow.
    const qint64 bitsPerSecond = qint64(m_bitsPerSample) * m_format.sampleRate * m_format.channels;
    const auto timeOf = [bitsPerSecond](qint64 bytes) {
        const qint64 bits = bytes * 8;
        // For 16-bit stereo at 44100 Hz, bitsPerSecond is 1411200; 176400 bytes give 1411200 bits,
        // so 1 s plus a remainder of 0, or 1000000 µs.
        return bits / bitsPerSecond * 1000000 + bits % bitsPerSecond * 1000000 / bitsPerSecond;
    };
    const qint64 time = timeOf(m_bytesWritten);
    m_bytesWritten += data->byteCount;
    // The recording lasts until the end of its last block, not its start.
    const qint64 length = timeOf(m_bytesWritten);

    // Past MaxQueueBytes the encoder's queued frames are flushed and lost, so the record is marked
    // incomplete.
    if (Track_GetQueueSize(m_audioTrack) > MaxQueueBytes) {
        Track_Flush(m_audioTrack);
        MMLog("[UI] Track_GetQueueSize   Overflow! Encoder queue dropped at %lld us", static_cast<long long>(time));
        markIncomplete();
    }

    CodecFrame frame = makeFrame();
    if (!frame)
        return;
    MediaFrame_SetSamples(frame, data->samples, int(sampleCount));
    MediaFrame_SetTime(frame, time);

    // The PCM block is copied for the waveform; the count sent with it is half the frame's sample
    // rate, 22050 at 44100 Hz.
    CodecSampleBlock block = MediaFrame_GetPcmBlock(frame, 1);
    const int blockSize = block ? SampleBlock_GetSize(block) : 0;
    QCaptureMediaChunk* record = getMediaChunk();
    if (block && blockSize > 0 && record) {
        // The record's waveform store keeps the copy until its delivery has been seen.
        auto* copy = new uint8_t[size_t(blockSize)];
        std::memcpy(copy, block, size_t(blockSize));
        const int count = MediaFrame_GetSampleRate(frame) / 2;
        record->addAudioData(ACAudioDataInfo{copy, count});
        emit emitAudioData(copy, count);
    } else {
        emit emitAudioData(nullptr, 0);
    }
    if (record)
        record->setDuration(length);
    emit emitRecordTime(length);

    // Pushed after the record and listeners were updated, so the duration shown runs ahead of what
    // is written.
    Track_PushFrame(m_audioTrack, frame);

    // Blocks timed at RecognitionEnd or later no longer feed the recognizer, and run then skips
    // its end wait for it.
    if (time > RecognitionEnd - 1) {
        m_recognitionClosed = true;
    } else if (m_recognizing && !m_recognitionClosed) {
        // Completion is checked once per block; when it completes, its tags are read at once
        // rather than at the end.
        if (Recognizer_IsCompleted(m_recognizer) == 1) {
            m_recognitionClosed = true;
            MMLog("[UI] Recognizer_IsCompleted   Completed!");
            Recognizer_Stop(m_recognizer);
            recognizerTagInfo();
        } else {
            // A full recognizer queue is flushed without marking the record: only recognition
            // input is lost.
            if (Track_GetQueueSize(m_recognizerTrack) > MaxQueueBytes) {
                MMLog("[UI] Track_GetQueueSize   Overflow!");
                Track_Flush(m_recognizerTrack);
            }
            Track_PushFrame(m_recognizerTrack, frame);
        }
    }

    // The sample block is released before its frame.
    if (block)
        MediaFrame_ReleaseSampleBlock(frame, block);
    MediaFrame_Release(frame);
}

void QAudioConverter::recognizerTagInfo()
{
    if (!m_recognizer)
        return;
    bool changed = false;
    // A field already filled is skipped, so the first nonempty value wins and later calls from run
    // never overwrite it.
    for (const TagField& tag : kTagFields) {
        const auto* value = static_cast<const char*>(Recognizer_GetTag(m_recognizer, tag.key));
        if (!value || !(m_tags.*tag.field).isEmpty())
            continue;
        m_tags.*tag.field = QString::fromUtf8(value);
        if ((m_tags.*tag.field).isEmpty())
            continue;
        changed = true;
        // The title is handed to the record as soon as it is found, before the full tag set below.
        if (tag.field == &QXBAudioTagInfo::m_title) {
            QMutexLocker lock(&m_lock);
            if (m_record)
                m_record->SetTitle(m_tags.m_title.toStdString());
        }
    }
    auto cover = static_cast<CodecTagValue>(const_cast<void*>(Recognizer_GetTag(m_recognizer, "cover_image")));
    // A cover is read only while none is kept, so the first picture that decodes stays.
    if (cover && m_tags.m_coverLength < 1) {
        const auto* bytes = static_cast<const char*>(TagValue_GetData(cover));
        const int32_t size = TagValue_GetSize(cover);
        if (bytes && size > 0) {
            m_tags.m_coverData = QByteArray(bytes, size);
            m_tags.m_coverLength = size;
            auto* image = new QImage;
            QMutexLocker lock(&m_lock);
            if (m_tags.getCoverToImage(*image) && !image->isNull() && m_record) {
                m_record->setCoverImage(image);
                changed = true;
            } else {
                // A picture that does not decode is not kept as the recording's cover.
                delete image;
                m_tags.m_coverData.clear();
                m_tags.m_coverLength = 0;
            }
        }
    }
    // The tags are handed over and listeners hear of them only when this call filled a field or a
    // cover.
    if (!changed)
        return;
    {
        QMutexLocker lock(&m_lock);
        if (m_record) {
            m_record->setAudioTagInfo(m_tags);
            m_record->setSourceAudioTag(m_tags);
        }
    }
    emit emitAudioTagChange();
}

void QAudioConverter::stopRecord()
{
    // Set first so that writeFrameData drops blocks at once; the exchange starts the thread at
    // most once, and only for a recording that started.
    m_stopped = true;
    if (m_recording && !m_finishing.exchange(true))
        start();
}

// True when done holds; false once now passes the quit deadline plus grace. With no deadline it
// keeps polling every 100 ms. The notice fires once after waitNotice with false, and again with
// true if done follows it.
bool QAudioConverter::pollUntil(const std::function<bool()>& done, int grace,
                                const std::function<void(qint64, bool)>& notice) const
{
    // A busy machine may keep the encoder behind for minutes: the sound it holds has reached
    // the recorder and is waited for. Only a quit ends the wait.
    const qint64 start = monotonicMilliseconds();
    bool noticed = false;
    while (!done()) {
        const qint64 now = monotonicMilliseconds();
        const qint64 quit = m_quitDeadline;
        // For example, a deadline at 31000, a grace of 0 and a clock at 30950 give 50 ms of sleep,
        // then left is at most 0 and the wait fails.
        const qint64 left = quit == std::numeric_limits<qint64>::max() ? qint64(kPollMilliseconds) : quit + grace - now;
        if (left <= 0)
            return false;
        if (!noticed && notice && now - start >= waitNotice) {
            noticed = true;
            notice(now - start, false);
        }
        QThread::msleep(qMin<qint64>(left, kPollMilliseconds));
    }
    if (noticed)
        notice(monotonicMilliseconds() - start, true);
    return true;
}

void QAudioConverter::run()
{
    {
        // Under m_frameLock, so no block can follow the end frame pushed below.
        QMutexLocker frameLock(&m_frameLock);
        m_recording = false;
    }
    const std::string location = recordLocation();
    if (m_converter) {
        pushEndFrame(m_audioTrack);
        // Said once, so that an encoder that is stuck can be told from one that is slow.
        const auto notice = [this, &location](qint64 waited, bool ended) {
            if (ended) {
                MMLog("[UI] Finishing %s: the encoder ended after %.1f s", location.c_str(), double(waited) / 1000);
                return;
            }
            QMutexLocker lock(&m_lock);
            const auto [written, delivered] = writtenOfDelivered();
            MMLog("[UI] Finishing %s has waited %.1f s for the encoder: %.3f s of sound are still to be written "
                  "(%.3f s to %.3f s)",
                  location.c_str(), double(waited) / 1000, seconds(qMax<qint64>(0, delivered - written)),
                  seconds(written), seconds(delivered));
        };
        const auto encoderEnded = [this] { return Converter_IsFinished(m_converter) != 0; };
        // The first wait has no grace and ends at the quit deadline.
        if (!pollUntil(encoderEnded, 0, notice)) {
            // Interrupted, the encoder drops what it holds and ends within moments, unless a write
            // holds it (a stalled disk, a full pipe): then the stop below never returns, and the
            // recording is marked before it.
            Object_Interrupt(m_converter, 1);
            pollUntil(encoderEnded, StopGrace, {});
            // noteDroppedSound reads the record and needs m_lock.
            QMutexLocker lock(&m_lock);
            noteDroppedSound();
        }
        Converter_Stop(m_converter);
        Converter_Close(m_converter);
        Converter_Release(m_converter);
        m_converter = nullptr;
    }
    if (m_params) {
        Param_Release(m_params);
        m_params = nullptr;
    }
    if (m_recognizer) {
        // No end wait when recognition already closed, or when the recorder was abandoned and
        // nobody waits for tags.
        if (m_recognizing && !m_recognitionClosed && !m_abandoned) {
            pushEndFrame(m_recognizerTrack);
            const auto notice = [&location](qint64 waited, bool ended) {
                MMLog(ended ? "[UI] Finishing %s: the recognizer completed after %.1f s"
                            : "[UI] Finishing %s has waited %.1f s for the recognizer",
                      location.c_str(), double(waited) / 1000);
            };
            // Bounded by the same quit deadline as the encoder's wait.
            const bool completed = pollUntil([this] { return Recognizer_IsCompleted(m_recognizer) == 1; }, 0, notice);
            Recognizer_Stop(m_recognizer);
            if (completed)
                recognizerTagInfo();
            else
                MMLog("[UI] Quit before the recognizer completed: no tags for %s", location.c_str());
        }
        Recognizer_Reset(m_recognizer);
        Recognizer_Release(m_recognizer);
        m_recognizer = nullptr;
    }
    m_recognizerTrack.clear();
    m_audioTrack.clear();
    m_recognizing = false;

    // A quit that went on without this recorder took its record along.
    if (location.empty() || m_abandoned)
        return;
    const QString path = QString::fromStdString(location);
    QBaseVEMediaInfo mediaInfo;
    QXBSrcVideoInfo sourceInfo;
    {
        QVEBaseMediaAnalyzer analyzer(path, nullptr);
        analyzer.getVEMediaInfo(mediaInfo, -1);
        analyzer.getSrcVideoInfo(sourceInfo, -1);
    }
    mediaInfo.m_path = path;
    QCaptureMediaChunk* record = nullptr;
    {
        QMutexLocker lock(&m_lock);
        if (!m_record)
            return;
        record = m_record;
        // Sound that was lost never reached the file: the row shows the file's length, not the
        // length that was delivered.
        if (record->isIncomplete() && sourceInfo.m_duration > 0)
            record->setDuration(sourceInfo.m_duration);
        sourceInfo.m_duration = record->duration();
        sourceInfo.m_sourceValue2 = record->duration();
        record->setSrcVideoInfo(sourceInfo);
        record->setVideoMediaInfo(mediaInfo);
        record->setState(QCaptureMediaChunk::Captured);
    }
    emit emitConvertStateChanged(record);
    emit emitConvertFinish(3);
}
