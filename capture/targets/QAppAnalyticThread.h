#pragma once

#include "capture/targets/QAppItem.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>

// Turns chosen or dropped paths into capture targets on a thread of its own:
// application bundles become entries with an icon file, every other path goes
// to the failed list. One pass at a time.
class QAppAnalyticThread : public QThread
{
    Q_OBJECT

public:
    enum State { NeverRun = 0, Running = 1, Stopped = 2, Finished = 3 };

    explicit QAppAnalyticThread(QObject* parent = nullptr);
    // Ends a running pass first.
    ~QAppAnalyticThread() override;

    // Ends a running pass (its entries are dropped), then analyses `paths`.
    void startAddFile(const QStringList& paths);
    // The entries of the last pass that ran to its end.
    void getAppInfos(QVector<QAppItem>& items);
    QStringList getFailedList();
    int OperatState();

    // The bundle a path stands for (a link's target); empty when it is none.
    QString getAppPath(const QString& path);
    QString getIconPath(const QString& path);
    bool isSupportFile(const QString& path);
    bool isSupportSuffix(const QString& suffix);

signals:
    // The state a pass ended in: Stopped or Finished.
    void emitFinished(int state);
    void emitExited();
    void emitFilePath(const QString& path);

public slots:
    // Ends a running pass and waits for it.
    void stopAddFile();

protected:
    void run() override;

private:
    QStringList m_pathList;
    // Published under the mutex when a pass ends, so a reader never sees one
    // half made.
    QStringList m_failedList;
    QVector<QAppItem> m_appItems;
    std::atomic<bool> m_stop{false};
    int m_operatState = NeverRun;
    QMutex m_mutex;
};
