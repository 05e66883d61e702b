#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Tests every ten seconds whether the internet answers and reports each answer.
class QNetworkDetect : public QThread
{
    Q_OBJECT

public:
    explicit QNetworkDetect(QObject* parent = nullptr);
    // Ends the loop at once and waits for it.
    ~QNetworkDetect() override;

signals:
    // 1 when the last test was answered, 0 when not.
    void sendNetworkConnectState(int state);

public slots:
    void stop();

protected:
    void run() override;

private:
    std::atomic_bool m_running{true};
    QMutex m_pauseLock;
    QWaitCondition m_wake;
};
