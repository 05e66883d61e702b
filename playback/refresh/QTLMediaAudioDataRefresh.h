#pragma once

#include "platform/codec/Codrava.h"
#include "timeline/model/QBaseAudioRefreshObject.h"

#include <QMutex>

#include <memory>

class QAudioBackgroundInfo;
class QBaseMediaSettings;
class QTrackMediaDelegate;

// The waveform worker of one block: decodes the block's audio layer source on its own
// thread into one value (or low/high pair) per requested time point. The decode player
// stays open between runs until the source changes.
class QTLMediaAudioDataRefresh : public QBaseAudioRefreshObject
{
    Q_OBJECT

public:
    QTLMediaAudioDataRefresh(QMediaBlockChunk* block, QObject* parent);
    ~QTLMediaAudioDataRefresh() override;

    void setMediaDelegate(QTrackMediaDelegate* delegate);
    QTrackMediaDelegate* mediaDelegate() const;

    void startRefresh(qint64 start, qint64 duration, int count, qint64 step) override;
    void restartRefreh() override;
    float* getAudioData(int& count) override;
    void getAudioData(QVector<audioDataRatio>& data) override;

public slots:
    void setCurrtPt(int point);

signals:
    void emitCurrtPt(int point);

protected:
    void run() override;
    // Drops the decode player so that the next run opens the source again.
    void releaseDecodePlayer();
    // Replaces (or makes) the copy the thread decodes.
    void storeCopy(const QAudioBackgroundInfo& record);

    QMutex m_copyMutex;
    QMutex m_dataMutex;
    std::unique_ptr<QAudioBackgroundInfo> m_copy;

private:
    struct Source;
    // Opens the copy's source unless a player is open already; the player to read, or null
    // when the run has nothing to decode.
    CodecPlayer openSource();
    void appendPoint(int index, float first, float second, AudioWavePolicy policy);

    QTrackMediaDelegate* m_mediaDelegate = nullptr;
    QBaseMediaSettings* m_settings = nullptr;
    CodecPlayer m_player = nullptr;
};
