#pragma once

#include "media/convert/IBaseConverter.h"
#include "platform/codec/Codrava.h"

#include <QString>
#include <QThread>

#include <atomic>

class QBaseConvertController;
class QRNBaseStopThread;

// Runs one conversion job at a time on a worker thread of its own: the job fills the
// output parameters, the conversion opens (with fall-backs when asked), runs and is
// polled; states and progress go out by signals, queued to the owner's thread, and the
// job finally writes its tags. States: 0 accepted, 1 opening, 2 opened, 5 converting,
// 8 paused; final 3 stopped, 4 finished, 6 failed. Progress runs from 1 to 10000.
class QRNConverter : public QThread, public IBaseConverter
{
    Q_OBJECT

public:
    explicit QRNConverter(QObject* parent = nullptr);
    ~QRNConverter() override;

    // Fall back to MP3, or to MOV with H.264 and AAC, when the first open fails.
    virtual void setEnsureSuccess(bool on);
    virtual int convertProcessState();
    virtual bool openConverter(void* param, const QString& format);
    virtual QRNBaseStopThread* getStopThread();
    virtual QRNBaseStopThread* creageStopThread();

    // How many conversions the codec library runs at once for frames of that size.
    static void setStartConvertMaxInfo(int width, int height, int count, bool flag);
    static void setAllFinishRestore();
    static bool IsHighCpuEncID(int codecId);

    // Why the last run failed (state 6), as the file system or the codec library words it; read
    // once the failed state has arrived. Empty otherwise.
    QString errorText() const;

public slots:
    bool startConvert(QBaseConvertController* controller) override;
    // With wait, returns only after the worker has ended.
    bool stopConvert(bool wait) override;
    bool stopConvert();
    bool pauseConvert() override;
    bool continueConvert() override;
    virtual int convertState();
    void changeState(int state);
    virtual void convertFinished();
    virtual void stopThreadFinish();

signals:
    void emitConvertState(int state);
    void emitConvertProgress(uint progress);
    void emitThreadFinish();

protected:
    void run() override;
    // Sends position / duration on the 0 to 10000 scale when it is above `last`.
    void emitGrownProgress(quint64 position, quint64 duration, uint& last);

    QBaseConvertController* m_controller;
    std::atomic<bool> m_stopRequested;
    int m_convertState;
    std::atomic<int> m_processState;
    std::atomic<bool> m_stopThreadBusy;
    bool m_ensureSuccess;
    CodecConverter m_pConverter;
    std::atomic<bool> m_opening;
    QRNBaseStopThread* m_stopThread;
    QString m_errorText;

private:
    enum class RunResult { Failed, Finished, Stopped };

    RunResult copyOnly();
    RunResult convert(CodecOutputParams param);
    bool openWithFallbacks(CodecOutputParams param, const QString& format);
    bool startWithRetries(CodecOutputParams param, const QString& format, qint64 start, qint64 duration);
    RunResult poll();

    // The run that m_pConverter belongs to has ended: its handle may be closed.
    std::atomic<bool> m_runEnded;
    // A copy-only run left the target alone (it was there before): no tags go into it.
    bool m_targetUntouched;
};
