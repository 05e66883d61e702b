#pragma once

#include "capture/channel/CMCaptureAudioFormat.h"
#include "media/records/QXBAudioTagInfo.h"
#include "media/codec/QCodecRef.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>
#include <limits>
#include <utility>

class QCaptureMediaChunk;
class QXBFormatInfo;
struct CMCaptureFrameData;

// Records one segment of captured sound into a temporary file in the current output format:
// feeds each block of samples to the encoder, the waveform and (for the first two minutes) the
// tag recognizer, and keeps the recording's record up to date. Made and fed on the capture
// channel's socket queue; finishes on a thread of its own once its segment ends.
class QAudioConverter : public QThread
{
    Q_OBJECT

public:
    // Bounds of a segment's format that the recorder accepts from the capture server.
    static constexpr int MaxSampleRate = 768000;
    static constexpr int MaxChannels = 64;
    // A track queue above this many bytes is dropped, so a slow encoder never holds up the
    // socket queue.
    static constexpr qint64 MaxQueueBytes = 0x8000000;
    // Recognition listens to the first two minutes only.
    static constexpr qint64 RecognitionEnd = 120000000;

    // How long a stopped encoder may take to end once a quit has interrupted it.
    static constexpr int StopGrace = 5000;

    explicit QAudioConverter(qint64 segmentId, QObject* parent = nullptr);
    // Waits for finishing, bounded as at quit, then releases whatever is still open. An encoder
    // stuck in a write would hold it: a quit goes through finishForQuit instead.
    ~QAudioConverter() override;

    // Opens the encoder on the record's location in the record's output format, and the
    // recognizer; false when the record or format is missing or refused, or the encoder fails.
    bool startRecord(QCaptureMediaChunk* record, const CMCaptureAudioFormat* format);
    void writeFrameData(const CMCaptureFrameData* frame);
    // Ends the recording: blocks are no longer taken, and finishing starts on the own thread.
    void stopRecord();

    qint64 segmentID() const;
    // Set by stopRecord: the recorder no longer belongs to its segment (any id, 0 included).
    bool isStopped() const;
    QCaptureMediaChunk* getMediaChunk();

    void getConvertConfig(CodecOutputParams param, const QXBFormatInfo& format);
    void recognizerTagInfo();

    // The program quits: finishing goes on for at most the quit time limit from the first call,
    // then drops what the encoder still holds and says so in the log. Until then finishing waits
    // for the encoder and the recognizer however long they take.
    void finishBeforeQuit();
    // The program quits: `recorders`, stopped or not, finish together within the quit time
    // limit and the stop grace, and are deleted. One whose encoder does not stop even then (a
    // write that never returns) is left behind: its recording is marked incomplete, its record
    // no longer touched, and it deletes itself should its finishing ever end while the program
    // still runs.
    static void finishForQuit(const QList<QAudioConverter*>& recorders);

    // Bits per sample of a sample format code.
    static int getBitDepth(int sampleFormat);
    // How long a quit lets finishing go on, for every recorder together.
    static void setQuitTimeLimit(int milliseconds);
    static int quitTimeLimit();
    // How long finishing waits for the encoder or the recognizer before the log says so, once.
    static void setWaitNoticeTime(int milliseconds);
    static int waitNoticeTime();
    // The monotonic clock, in milliseconds, by which finishing times its waits and its quit
    // deadline on its own thread; null gives back the steady clock.
    static void setClock(qint64 (*milliseconds)());

signals:
    void emitRecordTime(qint64 time);
    void emitAudioData(uint8_t* data, int count);
    void emitAudioTagChange();
    void emitConvertFinish(int state);
    void emitConvertStateChanged(QCaptureMediaChunk* record);

protected:
    void run() override;

private:
    CodecTrack makeTrack() const;
    CodecFrame makeFrame() const;
    void pushEndFrame(CodecTrack track) const;
    // Polls every 100 ms until `done` answers true; false when a quit's time and `grace`
    // milliseconds more ran out first. Once the wait has lasted the notice time, `notice` is
    // told how long, and again when it ended.
    bool pollUntil(const std::function<bool()>& done, int grace,
                   const std::function<void(qint64 waited, bool ended)>& notice) const;
    void releaseAll();
    void markIncomplete();
    // The record's file; empty once the record was let go.
    std::string recordLocation();
    // What the encoder has written of the sound delivered to it, and where that sound ends, in
    // microseconds. Needs m_lock.
    std::pair<qint64, qint64> writtenOfDelivered() const;
    // Marks the recording incomplete and names in the log what its encoder did not write. Needs
    // m_lock.
    void noteDroppedSound();
    // Lets go of the record for a quit that goes on without this recorder.
    void abandon();

    CMCaptureAudioFormat m_format;
    QXBAudioTagInfo m_tags;
    bool m_started = false;
    std::atomic<bool> m_recording{false};
    int m_bitsPerSample = 0;
    bool m_recognizing = false;
    bool m_recognitionClosed = false;
    std::atomic<qint64> m_segmentId;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_finishing{false};
    // When a quit ends finishing, in milliseconds of the monotonic clock; none until it quits.
    std::atomic<qint64> m_quitDeadline{std::numeric_limits<qint64>::max()};
    // A quit went on without this recorder: finishing no longer reports.
    std::atomic<bool> m_abandoned{false};
    qint64 m_bytesWritten = 0;
    QCodecTrackRef m_audioTrack;
    CodecConverter m_converter = nullptr;
    CodecOutputParams m_params = nullptr;
    QCodecTrackRef m_recognizerTrack;
    CodecRecognizer m_recognizer = nullptr;
    // Guards the record pointer and the record's state, tags, media and source information.
    // Finishing touches the record only under it, and not at all once a quit let it go.
    QMutex m_lock;
    // Held through each block and while finishing turns recording off: a block racing the
    // end lands before the end frame or not at all.
    QMutex m_frameLock;
    QCaptureMediaChunk* m_record = nullptr;
};

Q_DECLARE_METATYPE(uint8_t*)
