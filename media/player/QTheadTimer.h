#pragma once

#include <QThread>

#include <atomic>

// A tick thread: sleeps its interval and signals after each sleep, until stopped.
class QTheadTimer : public QThread
{
    Q_OBJECT
public:
    explicit QTheadTimer(QObject* parent = nullptr);
    ~QTheadTimer() override;

    // Interval in milliseconds, at least 1; a running thread keeps running with it.
    virtual bool startTimer(int milliseconds);
    // Returns once the loop has ended.
    virtual bool stopTimer();
    virtual bool isActive();
    int interval() const { return m_interval; }

signals:
    void emitTimerUpdata();

protected:
    void run() override;

private:
    std::atomic<int> m_interval{20};
    std::atomic<bool> m_stop{true};
};
