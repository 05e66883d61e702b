#pragma once

#include "capture/targets/QAppItem.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>

// Turns chosen or dropped paths into capture targets on a thread of its own:
// application bundles become entries with an icon file, every other path goes
// to the failed list. Passes run one after the other, in the order they were
// asked for; each one's result goes out with its own finished signal.
class QAppAnalyticThread : public QThread
{
    Q_OBJECT

public:
    enum State { NeverRun = 0, Running = 1, Stopped = 2, Finished = 3 };

    // What one pass made.
    struct Pass
    {
        // The number startAddFile gave the pass.
        int number = 0;
        QVector<QAppItem> items;
        // The paths that gave no entry, in input order.
        QStringList failed;
    };

    explicit QAppAnalyticThread(QObject* parent = nullptr);
    // Ends a running pass first.
    ~QAppAnalyticThread() override;

    // Analyses `paths` once the passes asked for before have run, without waiting for them;
    // the number of this pass, which its finished signal carries.
    int startAddFile(const QStringList& paths);
    int OperatState();

    // The bundle a path stands for (a link's target); empty when it is none.
    QString getAppPath(const QString& path);
    QString getIconPath(const QString& path);
    bool isSupportFile(const QString& path);
    bool isSupportSuffix(const QString& suffix);

signals:
    // A pass ended, Stopped (it gives nothing) or Finished, with what it made.
    void emitFinished(int state, const QAppAnalyticThread::Pass& pass);
    void emitExited();
    void emitFilePath(const QString& path);

public slots:
    // Ends the running pass and those not yet begun (each reports Stopped) and waits for the
    // thread.
    void stopAddFile();

protected:
    void run() override;

private:
    struct Request
    {
        int number = 0;
        QStringList paths;
    };

    // Guarded by the mutex.
    QList<Request> m_requests;
    int m_lastNumber = 0;
    // The thread runs, or is about to: a new request joins its queue.
    bool m_serving = false;
    int m_operatState = NeverRun;
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
};

Q_DECLARE_METATYPE(QAppAnalyticThread::Pass)
