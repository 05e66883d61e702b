#pragma once

#include "playback/export/QTLConverterInfo.h"
#include "platform/codec/Codrava.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QAudioBackgroundInfo;
class QBaseMediaSettings;
class QImageWatermarkInfo;
class QMediaBlockChunk;
class QTextWatermarkInfo;
class QTrackItemChunk;

// Writes a whole timeline into one file with the codec library's converter, on a thread of
// its own. The layers the play manager built for the timeline are not rebuilt: every output
// item copies its layer's settings. The converter reads the canvas from two program-fed
// tracks, or in fixed-file mode the main block's source file itself. Progress runs from 0 to
// 1,000,000, grows only and ends at 1,000,000.
class QTLConverterManager : public QThread
{
    Q_OBJECT

public:
    enum convertState { Stopped = 1, Finished = 2, Running = 3, Failed = 4, NotStarted = 5, Paused = 6 };
    static constexpr int kProgressEnd = 1000000;

    explicit QTLConverterManager(QObject* parent = nullptr);
    ~QTLConverterManager() override;

    bool getIsPaused();
    // Refills both canvas tracks from the time, as the converter's seek does.
    void seekTrack(qint64 time);

    // Fill the item the caller selected last from a layer record, as the settings push the
    // record onto a player layer.
    // A tool layer's record (layer bit 16) fills the item with its region effect instead.
    void setImageWatermarkConfig(CodecOutputParams param, QImageWatermarkInfo* record, QBaseMediaSettings* settings);
    void setAreaEffectConfig(CodecOutputParams param, QImageWatermarkInfo* record, QBaseMediaSettings* settings);
    void setTextWatermarkConfig(CodecOutputParams param, QTextWatermarkInfo* record, QBaseMediaSettings* settings);
    void setAudioBackgroundConfig(CodecOutputParams param, QAudioBackgroundInfo* record, QBaseMediaSettings* settings);

    // What the converter's callbacks reach, on the library's threads.
    CodecTrack videoTrack() const { return m_videoTrack.load(); }
    CodecTrack audioTrack() const { return m_audioTrack.load(); }
    const QTLConverterInfo& job() const { return m_info; }

public slots:
    bool startConvert(QTLConverterInfo info);
    void stopConvert();
    void pauseConvert();
    void continueConvert();

signals:
    void emitConvertProgress(int progress);
    void emitConvertState(int state);

protected:
    void run() override;

private:
    enum class Outcome { Going, Stopped, Failed };

    // Counting and configuring the items of preset blocks and timeline tracks.
    void getWaterMarkeCount(QTrackItemChunk* root, int& imageCount, int& audioCount, bool skipMainTrack);
    void setConfigForBlockChunk(CodecOutputParams param, QMediaBlockChunk* block, bool muted, int& imageIndex,
                                int& audioIndex);
    void setMarkeConfigMediaList(CodecOutputParams param, QTrackItemChunk* root, int& imageIndex, int& audioIndex,
                                 bool fixedFileRoot);
    void setOutputParamConfig(CodecOutputParams param);
    void setMainMediaConfig(CodecOutputParams param, QMediaBlockChunk* block);

    Outcome prepare(CodecOutputParams param);
    Outcome convert(CodecConverter converter, CodecOutputParams param);
    Outcome watch(CodecConverter converter);
    void emitProgress(int progress);
    // Sleeps up to the time unless a stop comes first.
    void pause(int milliseconds);
    void releaseConverter();

    QTLConverterInfo m_info;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_state{0};
    // Guards the converter handle between the run's end and the slots.
    std::mutex m_converterMutex;
    CodecConverter m_converter = nullptr;
    // A pause asked for before the converter started holds it as soon as it starts.
    bool m_pauseWanted = false;
    std::atomic<CodecTrack> m_videoTrack{nullptr};
    std::atomic<CodecTrack> m_audioTrack{nullptr};
    std::atomic<qint64> m_playDuration{0};

    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    int m_lastProgress = 0;
    qint64 m_rangeStart = 0;
    qint64 m_rangeLength = 0;
};
