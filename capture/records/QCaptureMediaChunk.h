#pragma once

#include "capture/targets/QAppItem.h"
#include "capture/waveform/ACAudioDataInfo.h"
#include "media/analysis/QXBFormatInfo.h"
#include "media/lists/QXBBaseMediaChunk.h"
#include "media/records/QXBAudioTagInfo.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <atomic>
#include <memory>

class QAudioDataPainter;
class QUndoStack;
class QXBBaseMediaEditInfo;

// One captured recording: the capture list's row, filled by its recorder while the segment
// plays and read and changed by the capture page, export, the tag editor and the trim dialog.
// It owns its waveform store, its editable tags and its two clip lists with their clips.
class QCaptureMediaChunk : public QXBBaseMediaChunk
{
public:
    enum CaptureState {
        NotStarted = 0,
        Capturing = 1,
        Captured = 2,
        Filtered = 3,     // too short or silent; removed later
        WaitExport = 4,
        Exporting = 5,
        ExportFailed = 6,
        Exported = 7,
        ExportStopped = 8,
    };

    QCaptureMediaChunk();
    ~QCaptureMediaChunk() override;

    void SetTitle(std::string title) override;
    std::string GetTitle() override;

    CaptureState state() const;
    void setState(CaptureState state);
    // Microseconds.
    qint64 duration() const;
    void setDuration(qint64 duration);
    // Microseconds since the epoch.
    qint64 createTime() const;
    void setCreateTime(qint64 time);
    QAppItem appInfo() const;
    void setAppInfo(const QAppItem& app);

    // Hands the block to the waveform store (made on first use), which takes its bytes; whether
    // it was silent. One block with sound clears the silence flag for good.
    bool addAudioData(ACAudioDataInfo info);
    QAudioDataPainter* AudioDataObject();
    void ReleaseAudioDataObject();
    bool isSilence() const;

    // The file misses sound that was captured: blocks were dropped under load, or the encoder
    // did not finish in time.
    bool isIncomplete() const;
    void setIncomplete(bool incomplete);

    // The editable tags, made empty on first use.
    QXBAudioTagInfo* tagInfo();
    void setAudioTagInfo(const QXBAudioTagInfo& tags);
    // The tags recognised from the sound.
    QXBAudioTagInfo sourceAudioTag() const;
    void setSourceAudioTag(const QXBAudioTagInfo& tags);

    QUndoStack* undoStack() const;
    void setUndoStack(QUndoStack* stack);

    int clips() const;
    // Microseconds the saved file will last: the kept clips within the recording, or the whole
    // recording while it has none.
    qint64 keptDuration() const;
    // The clips export writes (empty: the whole recording) and the working copy the trim dialog
    // edits; the record owns both lists and every clip in them.
    QList<QXBBaseMediaEditInfo*>* mediaInfoList();
    QList<QXBBaseMediaEditInfo*>* tempMediaInfoList();

    QString outPath() const;
    void setOutPath(const QString& path);
    QXBFormatInfo captureFormatInfo() const;
    void setCaptureFormatInfo(const QXBFormatInfo& format);

    // Whether export must convert the file (true) or may copy it.
    bool mediaHaveChange(const QXBFormatInfo& output);

private:
    std::atomic<int> m_state{NotStarted};
    std::atomic<qint64> m_duration{0};
    qint64 m_createTime = 0;
    QAppItem m_appInfo;
    std::unique_ptr<QXBAudioTagInfo> m_tagInfo;
    QXBAudioTagInfo m_sourceAudioTag;
    std::atomic<bool> m_silence{true};
    std::atomic<bool> m_incomplete{false};
    // Fed on the socket queue, painted on the GUI thread: made and dropped under this lock.
    mutable QMutex m_audioDataLock;
    std::unique_ptr<QAudioDataPainter> m_audioData;
    QList<QXBBaseMediaEditInfo*>* m_mediaInfoList;
    QList<QXBBaseMediaEditInfo*>* m_tempMediaInfoList;
    QUndoStack* m_undoStack = nullptr;
    QXBFormatInfo m_captureFormat;
    QString m_outPath;
};

Q_DECLARE_METATYPE(QCaptureMediaChunk*)
