#pragma once

#include "platform/codec/Codrava.h"

#include <QMutex>
#include <QThread>

#include <atomic>

class QBaseReadInfoControl;
class QVEBaseMediaAnalyzer;
class QXBBaseMediaChunk;
class QXBSrcVideoInfo;

// Reads a job's files one by one on its own thread and turns every accepted program of each
// (title, track or picture) into a media list row, sent with emitMediaChunk. The receiver owns
// the rows it gets. Files that yield no row land in the job's failed-file list.
class QXBBaseRMediaInfoThread : public QThread
{
    Q_OBJECT
public:
    explicit QXBBaseRMediaInfoThread(QBaseReadInfoControl *control = nullptr, QObject *parent = nullptr);
    ~QXBBaseRMediaInfoThread() override;

    virtual void setReadInfoControl(QBaseReadInfoControl *control);
    virtual bool isSupportFmt(const QString &suffix);
    virtual bool isSupportFmt(const QXBSrcVideoInfo &info);

    int getReadResult() const;

public slots:
    virtual bool startRead();
    virtual void stopRead();

signals:
    void emitCurrentReadIndex(int index, QString name);
    void emitReadProgress(int progress);
    void emitMediaChunk(QXBBaseMediaChunk *chunk);
    void emitStartRead();
    void emitReadFinish();

protected:
    void run() override;

    virtual bool readProgram(QVEBaseMediaAnalyzer *analyzer, int program);
    virtual bool readVideoMediaInfo(QVEBaseMediaAnalyzer *analyzer, QXBBaseMediaChunk *chunk, int program);
    virtual bool readVideoSrcInfo(QVEBaseMediaAnalyzer *analyzer, QXBBaseMediaChunk *chunk, int program);
    virtual void readFile(const QString &path, bool &failed, int span, int base);
    virtual bool filter(QVEBaseMediaAnalyzer *analyzer, int program);
    virtual quint64 getVideoDurationOf(int program, QVEBaseMediaAnalyzer *analyzer);
    virtual bool isDisplayToUser(CodecInfo info, int program);
    // The analyzer of one file; a specialisation may supply its own.
    virtual QVEBaseMediaAnalyzer *createAnalyzer(const QString &path);

    bool stopping() const { return isStop.load(); }

private:
    void failFile(const QString &path, bool &failed);
    void setCurrentAnalyzer(QVEBaseMediaAnalyzer *analyzer);

    std::atomic<bool> isStop{true};
    std::atomic<int> readResult{2};
    QBaseReadInfoControl *readInfoControl = nullptr;
    bool isFile = false;
    bool checkFormat = true;

    // The analyzer the worker is using, so a stop can interrupt its blocking calls alone.
    QMutex m_analyzerLock;
    QVEBaseMediaAnalyzer *m_currentAnalyzer = nullptr;
};
